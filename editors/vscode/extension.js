// tolvar's language server in VS Code: starts `tolvar --lsp` (the command
// of the setting tolvar.command) for the documents of the language
// "tolvar" (*.asm files). The server reads the workspace's tolvar.args.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate() {
  const command = vscode.workspace.getConfiguration('tolvar').get('command', 'tolvar');
  const server = { command, args: ['--lsp'] };
  const options = { documentSelector: [{ scheme: 'file', language: 'tolvar' }] };
  client = new LanguageClient('tolvar', 'tolvar', server, options);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
