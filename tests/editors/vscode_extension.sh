#!/bin/sh
# The VS Code extension folder as VS Code and npm read it, as far as that
# goes without VS Code: extension.js parses, the manifest's entry point,
# language and activation agree, the client library is a dependency, and
# npm packs the files the extension needs (where npm is installed).
#   vscode_extension.sh EDITORS_VSCODE_DIR
set -eu
folder="$1"
node --check "$folder/extension.js"
node - "$folder" <<'JS'
const fs = require('fs');
const path = require('path');
const folder = process.argv[2];
const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'package.json'), 'utf8'));
const problems = [];
if (!fs.existsSync(path.join(folder, manifest.main))) problems.push(`main ${manifest.main} is missing`);
const languages = (manifest.contributes && manifest.contributes.languages) || [];
const asm = languages.find((l) => (l.extensions || []).includes('.asm'));
if (!asm) problems.push('no language takes .asm files');
else if (!(manifest.activationEvents || []).includes(`onLanguage:${asm.id}`)) problems.push(`not activated on ${asm.id}`);
if (!(manifest.dependencies || {})['vscode-languageclient']) problems.push('vscode-languageclient is no dependency');
if (!(manifest.engines || {}).vscode) problems.push('no engines.vscode');
const source = fs.readFileSync(path.join(folder, manifest.main), 'utf8');
if (asm && !source.includes(`language: '${asm.id}'`)) problems.push(`the client does not select ${asm.id}`);
if (!source.includes("'--lsp'")) problems.push('the client does not start --lsp');
if (problems.length) {
  console.log('FAIL: ' + problems.join('; '));
  process.exit(1);
}
JS
if command -v npm > /dev/null; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cp -r "$folder/." "$work/"
  rm -rf "$work/node_modules"
  files="$(cd "$work" && npm pack --dry-run --json 2> /dev/null | node -e '
    let text = ""; process.stdin.on("data", (d) => (text += d));
    process.stdin.on("end", () => console.log(JSON.parse(text)[0].files.map((f) => f.path).sort().join(" ")));')"
  if [ "$files" != "README.md extension.js package.json" ]; then
    echo "FAIL: npm packs '$files'"
    exit 1
  fi
fi
echo "vscode extension: manifest and client agree"
