#!/bin/sh
# Real Vim loads the file that --syntax vim prints without an error and
# highlights each kind of word as its group, in the classic dialect and in
# the extended one. Each check is LINE:COLUMN:GROUP of the program.
#   vim_syntax.sh TOLVAR
set -eu
tolvar="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# DISPLAY is a word Vim's ":syntax keyword" would take as its own option.
printf 'NOP|00\nLD A,#|3E #\nLD HL,$|21 $\nJP $|C3 $\nDISPLAY A|FF\n' > t.dat

# check NAME OPTIONS CHECKS: the program is NAME.asm.
check() {
  name="$1" options="$2"
  checks="$(echo $3)"
  mkdir -p "rt/$name/syntax"
  # shellcheck disable=SC2086
  "$tolvar" $options --syntax vim -f t.dat > "rt/$name/syntax/tolvar.vim"
  # The file is installed where Vim looks for a filetype's syntax; any
  # message it gives while loading is an error.
  cat > check.vim <<VIM
set nocompatible
let &runtimepath = getcwd() . '/rt/$name,' . &runtimepath
syntax on
edit $name.asm
let v:errmsg = ''
set filetype=tolvar
if v:errmsg != '' || get(b:, 'current_syntax', '') != 'tolvar'
  call writefile(['error: ' . v:errmsg . ' ' . get(b:, 'current_syntax', 'no syntax')], 'result')
  qa!
endif
let found = []
for place in split('$checks')
  let [l, c, group] = split(place, ':', 1)
  call add(found, l . ':' . c . ':' . synIDattr(synID(str2nr(l), str2nr(c), 1), 'name'))
endfor
call writefile(found, 'result')
qa!
VIM
  rm -f result
  vim -u NONE -i NONE -es -N -S check.vim < /dev/null || true
  expected="$(printf '%s\n' $checks)"
  if [ "$(cat result 2>/dev/null)" != "$expected" ]; then
    echo "FAIL ($name): vim found"
    cat result 2>/dev/null || echo "(nothing)"
    echo "expected"
    echo "$expected"
    exit 1
  fi
}

printf '%s\n' \
  '@START: LD A,$1F        // load' \
  '        JP @START' \
  '        DISPLAY A' \
  '        ORG 256' \
  '        ld a,5' > classic.asm
check classic "" "1:1:tolvarLabel 1:9:tolvarMnemonic 1:12:tolvarRegister 1:14:tolvarNumber 1:25:tolvarComment
2:12:tolvarName 3:9:tolvarMnemonic 3:17:tolvarRegister 4:9:tolvarDirective 4:13:tolvarNumber 5:9: 5:12:"

printf '%s\n' \
  '@MAIN:  ld a,'"';'"'      ; a comment' \
  '@.next: db "a;b",%101' \
  '        macro put ch' \
  '        ld a,\ch' \
  '        endm' \
  '        jp @.next       // too' > extended.asm
check extended "--extended" "1:1:tolvarLabel 1:9:tolvarMnemonic 1:12:tolvarRegister 1:14:tolvarCharacter 1:17:
1:23:tolvarComment 2:1:tolvarLabel 2:9:tolvarDirective 2:12:tolvarString 2:14:tolvarString 2:18:tolvarNumber
3:9:tolvarDirective 4:14:tolvarParameter 6:12:tolvarName 6:25:tolvarComment"
echo "vim syntax: both dialects highlighted"
