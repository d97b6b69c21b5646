// Reads what a run wrote on standard error: errors in the gnu form
// (NAME:LINE:COLUMN: error: MESSAGE, then the line, a caret and notes) and
// --check findings (FILE:LINE: warning: TEXT [kind]), each tied to the file
// it names, so the page can mark the line in that file's editor.

const located = /^(.+?):(\d+)(?::(\d+))?: (error|warning|note): (.*)$/;

// [{ file, line, column, kind, message }] in the order written.
export function parseDiagnostics(stderr) {
  const found = [];
  for (const text of stderr.split('\n')) {
    const match = located.exec(text);
    if (!match) continue;
    found.push({
      file: match[1], line: Number(match[2]), column: match[3] ? Number(match[3]) : 1,
      kind: match[4], message: match[5],
    });
  }
  return found;
}

// The marks of one file: a line with an error is an error, else a warning,
// else a note; every message of the line is kept.
export function marksFor(diagnostics, file) {
  const rank = { error: 3, warning: 2, note: 1 };
  const byLine = new Map();
  for (const d of diagnostics) {
    if (d.file !== file) continue;
    const mark = byLine.get(d.line) || { line: d.line, column: d.column, kind: d.kind, messages: [] };
    if (rank[d.kind] > rank[mark.kind]) Object.assign(mark, { kind: d.kind, column: d.column });
    mark.messages.push(`${d.kind}: ${d.message}`);
    byLine.set(d.line, mark);
  }
  return [...byLine.values()].map((m) => ({ ...m, message: m.messages.join('\n') }));
}
