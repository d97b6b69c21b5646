#!/bin/sh
# Headless Neovim starts the language server with the snippet of
# editors/neovim, for a program in a folder below the workspace's
# tolvar.args, and reads the diagnostic of its error: the line, the column
# and the message.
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
vim.fn.writefile(lines, 'result')
vim.cmd('qa!')
LUA
SNIPPET="$snippet" TOLVAR="$tolvar" timeout 60 nvim --headless -u NONE -i NONE -n -c 'luafile check.lua' < /dev/null > nvim.log 2>&1 || true
expected="3:6: No match for label"
if [ "$(cat result 2>/dev/null)" != "$expected" ]; then
  echo "FAIL: Neovim's diagnostics are '$(cat result 2>/dev/null)', expected '$expected'"
  cat nvim.log
  exit 1
fi
echo "neovim: $expected"
