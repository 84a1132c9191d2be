#!/usr/bin/env bash
# Runs one of the desktop's own validators and fails on anything it reports, warnings
# included: desktop-file-validate exits 0 on warnings.
#   validate.sh desktop-entry FILE | validate.sh metainfo FILE
set -uo pipefail
kind=$1 file=$2
case $kind in
  desktop-entry) output=$(desktop-file-validate "$file" 2>&1) ;;
  metainfo) output=$(appstreamcli validate --no-net --no-color "$file" 2>&1) ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
status=$?
echo "$output"
# appstreamcli closes with a success line and lists pedantic hints only with --pedantic.
remarks=$(grep -v -e '^$' -e '^✔ Validation was successful' <<<"$output")
if ((status != 0)) || [[ -n $remarks ]]; then
  echo "FAILED: $file"
  exit 1
fi
