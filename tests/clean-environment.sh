#!/usr/bin/env bash
# Runs a test with the player's environment (player-environment.txt)
# cleared, then the test's own variables set:
#   clean-environment.sh [NAME=VALUE ...] -- COMMAND [ARGUMENT ...]
set -u
while read -r pattern; do
  case $pattern in '' | '#'*) continue ;; esac
  for v in $(compgen -e); do
    # shellcheck disable=SC2053 # the pattern is a glob on purpose
    [[ $v == $pattern ]] && unset "$v"
  done
done <"$(dirname "$0")/player-environment.txt"
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  export "${1?}"
  shift
done
shift
exec "$@"
