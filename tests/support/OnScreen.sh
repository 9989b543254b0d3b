# shellcheck shell=bash
# What the scripts that drive the editor on a virtual display with xdotool
# share. Set before sourcing it:
#   FAILURE_SHOT  where the screen is saved when a step fails
#   WAIT_STEPS    how many steps of 0.2 seconds a wait for a window lasts

fail() {
    echo "FAILED: $*"
    echo "windows on the screen:"
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do echo "  $(xdotool getwindowname "$w")"; done
    import -window root "$FAILURE_SHOT" 2>/dev/null && echo "screen saved as $FAILURE_SHOT"
    exit 1
}

# The one visible window whose name matches, waiting for it.
# A search that meets a window being destroyed fails at once, so search again.
window() {
    local found=
    for _ in $(seq "$WAIT_STEPS"); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$found" ] && break
        sleep 0.2
    done
    echo "$found"
}

# The window WINDOW as the PNG file FILE, once the editor has drawn what it
# was asked: it is idle again when two grabs in a row are equal.
grab_when_idle() {
    local grab previous= current
    grab=$(dirname "$2")/grab.png
    for _ in $(seq 50); do
        sleep 0.3
        import -window "$1" "$grab" 2>/dev/null || continue
        current=$(md5sum <"$grab")
        [ "$current" = "$previous" ] && break
        previous=$current
    done
    mv "$grab" "$2"
}
