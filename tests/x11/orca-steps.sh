# shellcheck shell=bash disable=SC2154  # work, frame, result: set by e2e.sh and its helpers
# What the screen reader Orca says while a student takes a whole timed test of three questions
# by the keyboard: a step of tests/e2e/e2e.sh, which sources this file when ERUDAN_E2E_STEPS
# names it. ERUDAN_ORCA_WM=1 starts openbox first. Orca runs with no sound device (its speech
# goes to a null ALSA device) and writes what it would say to its debug file, whose
# "SPEECH OUTPUT" lines are read; ERUDAN_ORCA_SPEECH names a file to keep them in.
#
# Needs orca, speech-dispatcher, at-spi2-core and dbus (tests/x11/CMakeLists.txt registers the
# test only where they are installed).

# orca_said <what> <pattern>: Orca has said a line matching the pattern, waiting at most $WAIT
# seconds for it.
orca_said() {
    local deadline=$((SECONDS + WAIT))
    until orca_speech | grep -qP -- "$2"; do
        if [ $SECONDS -ge "$deadline" ]; then
            log "Orca's output and the end of its log:"
            tail -n 5 "$work/orca.out"
            grep -av 'SPEECH OUTPUT' "$work/orca.log" | tail -n 15
            orca_speech
            stop_orca
            [ -n "${ERUDAN_ORCA_SPEECH:-}" ] && cp "$work/orca.log" "${ERUDAN_ORCA_SPEECH%.txt}.log"
            fail "Orca did not say $1: /$2/"
        fi
        sleep 0.1
    done
}

orca_speech() {
    # A line of the log: ... SPEECH OUTPUT: 'what is said'{voice settings}
    grep -a 'SPEECH OUTPUT' "$work/orca.log" 2>/dev/null \
        | sed -E "s/^.*SPEECH OUTPUT: '//; s/' ?\{[^}]*\}[[:space:]]*$//"
}

# orca_menu <key>...: as menu (e2e.sh), tried again: the keys pass through Orca on their way to
# the program, and under load Alt and the Enter after it may come too close to open the menu.
orca_menu() {
    local attempt before popup
    for attempt in 1 2 3; do
        before=$(shown_windows)
        keys "$frame" alt
        sleep 0.3
        xdotool key Return
        if popup=$(WAIT=5 new_window "$before"); then
            xdotool key --delay 30 "$@"
            wait_gone "$popup" || fail "the menu did not close"
            return 0
        fi
        log "the menu did not open (attempt $attempt)"
        keys "$frame" Escape Escape
    done
    fail "the menu did not open"
}

# Orca refuses to start beside another Orca of the same user, and its --replace would kill every
# other one: ctest runs the two variants of this test one after the other, and one that finds
# an Orca still ending tries again for a few seconds.
orca_pid=
start_orca() {
    local attempt
    for attempt in 1 2 3 4 5 6; do
        orca -u "$work/orca-prefs" --debug-file "$work/orca.log" >"$work/orca.out" 2>&1 &
        orca_pid=$!
        local _
        for _ in $(seq 100); do
            grep -aq 'SPEECH OUTPUT' "$work/orca.log" 2>/dev/null && return 0 # "Screen reader on."
            kill -0 "$orca_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$orca_pid" 2>/dev/null && { stop_orca; fail "Orca did not start"; }
        log "Orca ended at once (attempt $attempt): $(cat "$work/orca.out")"
        sleep 1
    done
    fail "Orca did not start"
}

# Orca and the speech server it started end before the step does, so that the next Orca starts.
stop_orca() {
    [ -n "$orca_pid" ] || return 0
    kill "$orca_pid" 2>/dev/null
    local _
    for _ in $(seq 50); do
        kill -0 "$orca_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$orca_pid" 2>/dev/null
    wait "$orca_pid" 2>/dev/null
    orca_pid=
    local speechd=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid
    [ -s "$speechd" ] && kill "$(cat "$speechd")" 2>/dev/null
    return 0
}

step_orca() {
    stop_app
    if [ "${ERUDAN_ORCA_WM:-0}" = 1 ]; then
        start_openbox "$work"
    fi
    # Without these two Orca's speech server waits for a sound card that is not there.
    mkdir -p "$HOME/.config/speech-dispatcher" "$HOME/.config/erudan" "$work/orca-prefs"
    echo 'AudioOutputMethod "alsa"' >"$HOME/.config/speech-dispatcher/speechd.conf"
    echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
    printf '[Journal]\nAskName=true\n' >"$HOME/.config/erudan/erudan.conf"

    start_accessibility_bus
    start_orca
    sleep 1
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    start_app

    make_test "$work/tests/spoken.tst" "Вслух" 10 "ab12x" \
        "Сколько будет 2+2?|три|четыре|1" "Столица России?|Москва|Казань|0" \
        "Что на рисунке?@triangle.png|треугольник|круг|0"
    cp "$srcdir/examples/geometry_triangle.png" "$work/tests/triangle.png"
    orca_menu Return
    open_through_dialog "$work/tests/spoken.tst"
    find_window frame '^Эрудан.*Вслух'
    orca_menu Return # "&Запустить тест"
    local student
    find_window student '^Кто проходит тест$'
    orca_said 'the name dialog' 'Кто проходит тест'
    type_text "$student" "Ivanov"
    keys "$student" Tab
    type_text "$student" "5A"
    keys "$student" Return
    wait_gone "$student" || fail "the name dialog stayed open"
    local n
    for n in 1 2 3; do
        orca_said "question $n" "Вопрос № $n из 3\. Время на ответ: 10 секунд\. "
        # The last question waits for the warning of its last five seconds.
        [ $n = 3 ] && orca_said 'the warning' '^Осталось 5 секунд\. Вопрос № 3 из 3'
        keys "$frame" 1 Return
    done
    orca_said 'the picture' 'Что на рисунке\? Рисунок: triangle\.png\.$'
    find_window result '^Результат ответа:'
    orca_said 'the result' 'Результат ответа: [0-3] из 3'
    sleep 1.2 # keys close the result from its second second on
    type_text "$result" "ab12x"
    keys "$result" Return
    wait_gone "$result" || fail "the password did not close the result"
    sleep 0.5
    # The time bar is told in seconds, never as a share of the bar.
    if orca_speech | grep -qiP 'percent|процент'; then
        orca_speech
        fail "Orca said the time bar as a share"
    fi
    # Orca speaks each character that a text-changed event carries: none of the password's.
    if orca_speech | sed -n '/^Пароль password text/,$p' | grep -qxP '[ab12x]'; then
        orca_speech
        fail "Orca spelled out the password"
    fi
    stop_orca
    if [ -n "${ERUDAN_ORCA_SPEECH:-}" ]; then
        orca_speech >"$ERUDAN_ORCA_SPEECH"
    fi
    orca_speech
}
