// A plain-text editor: a textarea with line numbers beside it and marks
// behind its lines (an error, a warning, a finding), kept in step with its
// scrolling. Lines never wrap, so line n is always at the same height.

// Where a column of an error report falls in a line: columns count as gcc
// counts them, a tab up to the next multiple of 8 plus one, an East Asian
// wide character two columns, every other character one.
function offsetOfColumn(lineText, column) {
  let at = 1;
  let offset = 0;
  for (const character of lineText) {
    if (at >= column) break;
    const code = character.codePointAt(0);
    const wide = (code >= 0x1100 && code <= 0x115f) || (code >= 0x2e80 && code <= 0xa4cf && code !== 0x303f) ||
      (code >= 0xac00 && code <= 0xd7a3) || (code >= 0xf900 && code <= 0xfaff) || (code >= 0xfe30 && code <= 0xfe4f) ||
      (code >= 0xff00 && code <= 0xff60) || (code >= 0xffe0 && code <= 0xffe6) || (code >= 0x1f300 && code <= 0x3fffd);
    at = character === '\t' ? at + 8 - ((at - 1) % 8) : at + (wide ? 2 : 1);
    offset += character.length;
  }
  return offset;
}

export class Editor {
  constructor(root, { label, onInput, onCursor }) {
    this.root = root;
    root.classList.add('editor');
    root.innerHTML = `<div class="gutter" aria-hidden="true"><div class="gutter-marks"></div><pre class="numbers"></pre></div>
      <div class="code"><div class="marks" aria-hidden="true"></div>
      <textarea spellcheck="false" wrap="off" autocapitalize="off" autocomplete="off"></textarea></div>`;
    this.text = root.querySelector('textarea');
    this.text.setAttribute('aria-label', label);
    this.numbers = root.querySelector('.numbers');
    this.marks = root.querySelector('.marks');
    this.gutterMarks = root.querySelector('.gutter-marks');
    this.lineCount = 0;
    this.markList = [];
    this.text.addEventListener('input', () => {
      this.renumber();
      onInput?.();
    });
    this.text.addEventListener('scroll', () => this.follow());
    for (const event of ['keyup', 'click', 'select']) this.text.addEventListener(event, () => onCursor?.(this.cursorLine()));
    this.renumber();
  }

  get value() {
    return this.text.value;
  }

  set value(text) {
    this.text.value = text;
    this.text.scrollTop = 0;
    this.renumber();
    this.setMarks([]);
  }

  lineHeight() {
    return parseFloat(getComputedStyle(this.text).lineHeight) || 20;
  }

  renumber() {
    const count = this.text.value.split('\n').length;
    if (count === this.lineCount) return;
    this.lineCount = count;
    this.numbers.textContent = Array.from({ length: count }, (_, i) => i + 1).join('\n');
    this.follow();
  }

  follow() {
    const { scrollTop, scrollLeft } = this.text;
    this.numbers.style.transform = `translateY(${-scrollTop}px)`;
    this.gutterMarks.style.transform = `translateY(${-scrollTop}px)`;
    this.marks.style.transform = `translate(${-scrollLeft}px, ${-scrollTop}px)`;
  }

  // marks: [{ line (1-based), kind: 'error' | 'warning' | 'note', message, column }]
  setMarks(marks) {
    this.markList = marks;
    this.marks.replaceChildren();
    this.gutterMarks.replaceChildren();
    const top = parseFloat(getComputedStyle(this.text).paddingTop) || 0;
    const height = this.lineHeight();
    for (const mark of marks) {
      for (const [layer, cls] of [[this.marks, 'mark'], [this.gutterMarks, 'gutter-mark']]) {
        const element = document.createElement('div');
        element.className = `${cls} ${mark.kind}`;
        element.dataset.line = mark.line;
        element.style.top = `${top + (mark.line - 1) * height}px`;
        element.style.height = `${height}px`;
        layer.append(element);
      }
    }
    this.root.classList.toggle('has-error', marks.some((m) => m.kind === 'error'));
  }

  cursorLine() {
    return this.text.value.slice(0, this.text.selectionStart).split('\n').length;
  }

  lineText(line) {
    return this.text.value.split('\n')[line - 1] ?? '';
  }

  // Puts the cursor at the start of a line (and a column) and shows it.
  goTo(line, column = 1) {
    const lines = this.text.value.split('\n');
    let offset = 0;
    for (let i = 0; i < line - 1 && i < lines.length; ++i) offset += lines[i].length + 1;
    offset += offsetOfColumn(lines[line - 1] || '', column);
    this.text.focus();
    this.text.setSelectionRange(offset, offset);
    const height = this.lineHeight();
    const wanted = (line - 1) * height;
    if (wanted < this.text.scrollTop || wanted > this.text.scrollTop + this.text.clientHeight - 2 * height) {
      this.text.scrollTop = Math.max(0, wanted - this.text.clientHeight / 3);
    }
    this.follow();
  }
}
