#!/usr/bin/env bash
# The nightly check's systemd user units.
#   check_systemd_units.sh verify UNIT_DIR PROGRAM
#     systemd-analyze takes the units (the template as one instance of it),
#     run against PROGRAM, without a word.
#   check_systemd_units.sh run UNIT_DIR PROGRAM
#     A real run through the user's systemd: the timer enables and lists,
#     and a check of a changed prefix puts its report and its status in the
#     journal under "torumek". Skipped (77) where there is no user manager.
set -euo pipefail
mode=${1:?usage: check_systemd_units.sh verify|run UNIT_DIR PROGRAM}
units=${2:?}
program=$(realpath "${3:?}")
fail() { echo "check_systemd_units: $*" >&2; exit 1; }
skip() { echo "check_systemd_units: skipped: $*"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The units run the installed program; these run the one given.
copy() { sed "s|/usr/bin/torumek|$program|g" "$units/$1" >"$work/$2"; }

if [ "$mode" = verify ]; then
  command -v systemd-analyze >/dev/null || skip "no systemd-analyze (Debian: systemd)"
  instance=$(systemd-escape --path /home/u/.wine)
  copy torumek-check.service torumek-check.service
  copy torumek-check.timer torumek-check.timer
  copy torumek-check@.service "torumek-check@$instance.service"
  copy torumek-check@.timer "torumek-check@$instance.timer"
  # The user manager's checks want a runtime directory; the man page may not be installed yet.
  mkdir -m 700 "$work/runtime"
  out=$(cd "$work" && XDG_RUNTIME_DIR="$work/runtime" systemd-analyze --user verify --man=no \
    torumek-check.service torumek-check.timer "torumek-check@$instance.service" "torumek-check@$instance.timer" 2>&1) \
    || fail "systemd-analyze verify: $out"
  [ -z "$out" ] || fail "systemd-analyze verify says: $out"
  # Turned on by the user alone, onto the timers of their session.
  grep -qx 'WantedBy=timers.target' "$units/torumek-check.timer" || fail "the timer is not for timers.target"
  for unit in torumek-check.service torumek-check@.service; do
    grep -q -- '--check --quiet' "$units/$unit" || fail "$unit does not run --check --quiet"
    grep -qx 'SyslogIdentifier=torumek' "$units/$unit" || fail "$unit does not log as torumek"
  done
  echo "check_systemd_units: the units verify"
  exit 0
fi

[ "$mode" = run ] || fail "unknown mode $mode"
command -v systemctl >/dev/null || skip "no systemctl"
systemctl --user show-environment >/dev/null 2>&1 || skip "no systemd user manager to talk to on this machine"
command -v journalctl >/dev/null || skip "no journalctl"

# A prefix of our own under a unit name of our own, linked in and out again.
name="torumek-check-test-$$"
prefix="$work/prefix"
mkdir -p "$prefix/drive_c/windows/torumek" "$prefix/drive_c/windows/system32"
printf '[windows]\r\n' >"$prefix/drive_c/windows/win.ini"
printf '[boot]\r\n' >"$prefix/drive_c/windows/system.ini"
copy torumek-check@.service "$name@.service"
copy torumek-check@.timer "$name@.timer"
sed -i "s|torumek-check@|$name@|g" "$work/$name@.timer"
instance="$name@$(systemd-escape --path "$prefix")"
cleanup() {
  systemctl --user disable --now "$instance.timer" >/dev/null 2>&1 || true
  systemctl --user stop "$instance.service" >/dev/null 2>&1 || true
  systemctl --user disable "$name@.service" "$name@.timer" >/dev/null 2>&1 || true
  systemctl --user daemon-reload >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
systemctl --user link "$work/$name@.service" "$work/$name@.timer" >/dev/null
systemctl --user daemon-reload

systemctl --user enable --now "$instance.timer" >/dev/null 2>&1 || fail "the timer does not enable"
systemctl --user list-timers --all --no-legend | grep -q "$instance.timer" || fail "the timer is not listed"

since=$(date '+%Y-%m-%d %H:%M:%S')
# The first run makes the bases; the second finds the change.
systemctl --user start "$instance.service" || fail "the first check failed"
printf '[windows]\r\nrun=evil.exe\r\n' >"$prefix/drive_c/windows/win.ini"
systemctl --user start "$instance.service" || fail "a check that found changes made the service fail"
status=$(systemctl --user show -p ExecMainStatus --value "$instance.service")
[ "$status" = 1 ] || fail "the check of a changed prefix ended with status $status"
journal=$(journalctl --user -t torumek --since "$since" --no-pager -o cat 2>&1 || true)
[ -n "$journal" ] || skip "the user journal keeps nothing on this machine"
grep -q 'run=evil.exe' <<<"$journal" || fail "the journal lacks the change: $journal"
grep -q 'ended with status 1' <<<"$journal" || fail "the journal lacks the status: $journal"
echo "check_systemd_units: a real user run put the change and its status in the journal"
