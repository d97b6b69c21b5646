#!/bin/sh
# Headless Neovim starts the language server with the snippet of
# editors/neovim, for a program in a folder below the workspace's
# tolvar.args, reads the diagnostic of its error (the line, the column and
# the message), then formats a second program through the server.
#   neovim_lsp.sh TOLVAR SNIPPET
set -eu
tolvar="$1"
snippet="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'NOP|00\nLD A,#|3E #\nJP $|C3 $\n' > t.dat
printf '# the workspace: its table is found from here\n-f\nt.dat\n' > tolvar.args
mkdir src
printf 'NOP\nLD A,5\n  JP @NOWHERE\n' > src/prog.asm
printf '@A:LD A,5 // five\n  JP @A\n' > src/ok.asm
cat > check.lua <<'LUA'
local tolvar = dofile(os.getenv('SNIPPET'))
tolvar.setup({ cmd = { os.getenv('TOLVAR'), '--lsp' } })
vim.cmd('edit src/prog.asm')
local found = vim.wait(20000, function() return #vim.diagnostic.get(0) > 0 end, 20)
local lines = {}
for _, d in ipairs(vim.diagnostic.get(0)) do
  lines[#lines + 1] = (d.lnum + 1) .. ':' .. (d.col + 1) .. ': ' .. d.message
end
if not found then lines = { 'no diagnostics' } end
vim.cmd('edit src/ok.asm')
local function attached()
  if vim.lsp.get_clients then return #vim.lsp.get_clients({ bufnr = 0 }) > 0 end
  return #vim.lsp.buf_get_clients(0) > 0
end
vim.wait(20000, attached, 20)
if vim.lsp.buf.format then
  vim.lsp.buf.format({ timeout_ms = 20000 })
else
  vim.lsp.buf.formatting_sync(nil, 20000)
end
vim.list_extend(lines, vim.api.nvim_buf_get_lines(0, 0, -1, false))
vim.fn.writefile(lines, 'result')
vim.cmd('qa!')
LUA
SNIPPET="$snippet" TOLVAR="$tolvar" timeout 60 nvim --headless -u NONE -i NONE -n -c 'luafile check.lua' < /dev/null > nvim.log 2>&1 || true
expected="3:6: No match for label
@A:     LD A,5                  // five
        JP @A"
if [ "$(cat result 2>/dev/null)" != "$expected" ]; then
  echo "FAIL: Neovim's diagnostics and formatted program are"
  cat result 2>/dev/null
  echo "expected"
  echo "$expected"
  cat nvim.log
  exit 1
fi
echo "neovim: the diagnostic and the formatted program as expected"
