#!/usr/bin/env zsh
# Completes LINE in an interactive zsh on a pseudo-terminal, with the completion functions of
# FPATH-DIR and zenkaru-cli from CLI-DIR, in the current folder; prints the candidates, one a line.
# zsh_complete.zsh FPATH-DIR CLI-DIR LINE
emulate -L zsh
zmodload zsh/zpty || exit 77
zpty z zsh -f -i
# compadd is wrapped so that every candidate offered is printed as "HIT:candidate".
zpty -w z "PS1=''; PS2=''; fpath=(${(q)1} \$fpath); path=(${(q)2} \$path); cd ${(q)PWD}
autoload -U compinit; compinit -u -D
compadd() {
  if (( \${@[(I)-[OAD]]} )); then builtin compadd \"\$@\"; return; fi
  local -a hits; builtin compadd -O hits \"\$@\"
  (( \$#hits )) && print -rl -- \"\${(@)^hits/#/HIT:}\"
  builtin compadd \"\$@\"
}
print -r -- READY"
local out chunk
while zpty -r -t z chunk 2>/dev/null || sleep 0.2; do
  out+=$chunk
  [[ $out == *READY$'\r\n'* ]] && break
done
zpty -w -n z "$3"$'\t'
out=""
local tries=0
while (( tries < 15 )); do
  if zpty -r -t z chunk; then out+=$chunk; tries=0; else sleep 0.2; (( tries++ )); fi
done
zpty -d z
# Whatever the terminal drew before a line's mark does not count.
print -rl -- ${(u)${(M)${(f)${out//$'\r'/}}:#*HIT:*}##*HIT:}
