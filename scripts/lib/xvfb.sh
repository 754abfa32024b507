# A display of our own, for the scripts that start the window or its tests.
# Source it, then:
#   xvfb_start FIRST LAST GEOMETRY   Xvfb on the first free display number in
#                                    FIRST..LAST; exports DISPLAY. Fails when
#                                    no number is free.
#   xvfb_stop                        ends that Xvfb (safe to call always)
# Scripts that run at the same time use ranges of their own.

xvfb_pid=

xvfb_start() {
  local n
  for n in $(seq "$1" "$2"); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 "$3" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    # Another script may have taken the number in the meantime.
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      xvfb_pid=
      continue
    fi
    export DISPLAY=":$n"
    return 0
  done
  return 1
}

xvfb_stop() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
