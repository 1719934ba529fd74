#!/usr/bin/env bash
# End-to-end run of the real program under a private X server, driven as a user drives it:
# xdotool keys and clicks, every step waiting for its window with a bounded timeout.
#
#   e2e.sh <erudan executable> <source dir> <output dir> [step...]
#
# Each run gets its own display (the one Xvfb picks), HOME, XDG_DATA_HOME and
# XDG_RUNTIME_DIR. A failing step saves a screenshot of the whole screen as
# <output dir>/e2e-<step>.png next to the test log, prints the program's output and fails.
set -uo pipefail

erudan=$(readlink -f "$1")
srcdir=$(readlink -f "$2")
outdir=$(readlink -f "$3")
shift 3
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(frame second_copy run_test password catalogue missing_file accessibility
    signal_mid_run exit_command)

WAIT=${ERUDAN_E2E_WAIT:-15} # seconds any one window may take to appear or go
mkdir -p "$outdir"
work=$(mktemp -d /tmp/erudan-e2e.XXXXXX)
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/tests"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_CACHE_HOME QT_QPA_PLATFORM WAYLAND_DISPLAY SESSION_MANAGER
export QT_LOGGING_RULES='qt.qpa.*=false'
export LC_ALL=C.UTF-8 # xdotool matches window names as UTF-8 bytes

# The private X server (start_xvfb); this script's own fail, below, stands in for the library's.
source "$srcdir/scripts/lib/common.sh"
source "$srcdir/scripts/lib/x.sh"
app_pid=
current=setup

log() { printf '%s [%s] %s\n' "$(date +%T.%3N)" "$current" "$*"; }

bus_pids=() # the accessibility step's session bus and at-spi launcher

cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
    [ ${#bus_pids[@]} -gt 0 ] && kill "${bus_pids[@]}" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    log "FAILED: $*"
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$outdir/e2e-$current.png" 2>/dev/null \
            && log "screenshot: $outdir/e2e-$current.png"
        log "windows on screen:"
        xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
            printf '    %s %s\n' "$w" "$(xdotool getwindowname "$w" 2>/dev/null)"
        done
    fi
    [ -f "$work/app.log" ] && { log "program output:"; sed 's/^/    /' "$work/app.log"; }
    exit 1
}

# --- X server -------------------------------------------------------------------------------

start_display() {
    start_xvfb "$work"
    log "Xvfb on $DISPLAY"
}

# --- windows --------------------------------------------------------------------------------

# wait_window <name regex> [seconds]: prints the id of the first visible window whose name
# matches, waiting at most the given time.
wait_window() {
    local ids deadline=$((SECONDS + ${2:-$WAIT}))
    # search --sync gives up with an error when a window goes away while it looks (a menu or
    # a dialog closing): look again until the time is up.
    while :; do
        ids=$(timeout 2 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null)
        [ -n "$ids" ] && break
        [ $SECONDS -ge "$deadline" ] && return 1
        sleep 0.05
    done
    head -n1 <<<"$ids"
}

# wait_gone <window id> [seconds]: true once the window is no longer shown.
wait_gone() {
    local deadline=$((SECONDS + ${2:-$WAIT}))
    while [ $SECONDS -le "$deadline" ]; do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.05
    done
    return 1
}

# find_window <variable> <name regex> [seconds]: sets the variable to the window's id, or fails
# the step.
find_window() {
    local id
    id=$(wait_window "$2" "${3:-$WAIT}") || fail "no window named /$2/ within ${3:-$WAIT}s"
    printf -v "$1" '%s' "$id"
}

# There is no window manager: focus goes to a window only when asked for.
focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null \
        || xdotool windowactivate --sync "$1" 2>/dev/null || true
}

# keys <window id> <key>...: the keys to that window, through the focus; key --window when
# the focus cannot be set.
keys() {
    local id=$1
    shift
    if focus "$id" && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]; then
        xdotool key --delay 30 "$@"
    else
        xdotool key --window "$id" --delay 30 "$@"
    fi
}

type_text() {
    local id=$1
    shift
    focus "$id"
    xdotool type --delay 20 "$*"
}

click_at() { # click_at <window id> <x> <y>
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# --- the program ----------------------------------------------------------------------------

start_app() {
    (cd "$work" && exec "$erudan" >>"$work/app.log" 2>&1) &
    app_pid=$!
    find_window frame '^Эрудан'
    log "frame window $frame (pid $app_pid)"
}

stop_app() {
    [ -z "$app_pid" ] && return 0
    kill -9 "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=
}

# wait_exit <pid> [seconds]: the exit status, or fails when the process does not end in time.
wait_exit() {
    local deadline=$((SECONDS + ${2:-$WAIT}))
    while kill -0 "$1" 2>/dev/null; do
        [ $SECONDS -gt "$deadline" ] && return 124
        sleep 0.05
    done
    wait "$1"
}

# --- steps ----------------------------------------------------------------------------------

step_frame() {
    start_app
    local name
    name=$(xdotool getwindowname "$frame")
    [ "$name" = "Эрудан" ] || fail "frame caption is '$name'"
}

step_second_copy() {
    [ -n "$app_pid" ] || start_app
    local before status
    before=$(xdotool search --onlyvisible --name '^Эрудан' | wc -l)
    # The keyboard elsewhere (on the root window), as after working in another program.
    local root
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    xdotool windowfocus "$root" 2>/dev/null
    [ "$(xdotool getwindowfocus)" != "$frame" ] || fail "the frame kept the focus"
    (cd "$work" && exec "$erudan" >>"$work/second.log" 2>&1) &
    local second=$!
    wait_exit "$second" 10
    status=$?
    [ $status -eq 124 ] && { kill -9 "$second"; fail "the second copy is still running"; }
    [ $status -eq 0 ] || fail "the second copy ended with status $status"
    kill -0 "$app_pid" 2>/dev/null || fail "the first copy ended"
    local after
    after=$(xdotool search --onlyvisible --name '^Эрудан' | wc -l)
    [ "$after" -eq "$before" ] || fail "windows named Эрудан: $before before, $after after"
    # Asked by the second copy, the running one has taken the keyboard back.
    focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$frame" ]; }
    wait_until "the frame was not brought forward" focused
    log "the frame has the focus after the second start"
}

# --- fixtures -------------------------------------------------------------------------------

# make_test <file> <title> <time limit> <password or empty> <question>...; a question is
# "text|answer|answer[|answer...]|right" (right counted from 0), or "text@picture|..." for a
# question with a picture of that file name. Written as the editor program writes: one field
# per line, CR LF, code page 1251.
make_test() {
    local file=$1 title=$2 limit=$3 password=$4
    shift 4
    local -a qs=("$@")
    {
        printf '"%s"\n' "$title"
        printf '0\n%d\n0\n%d\n%d\n' ${#qs[@]} "$limit" "$([ -n "$password" ] && echo 1 || echo 0)"
        local i code
        for i in 0 1 2 3 4; do
            code=32
            [ $i -lt ${#password} ] && code=$(printf '%d' "'${password:$i:1}")
            printf '%d\n' "$code"
        done
        printf '%d\n1\n' ${#qs[@]}
        local q
        for q in "${qs[@]}"; do
            IFS='|' read -r -a f <<<"$q"
            local n=$((${#f[@]} - 2)) picture=
            [[ ${f[0]} == *@* ]] && picture=${f[0]#*@}
            printf '"%s"\n' "${f[0]%@*}"
            for i in 1 2 3 4 5; do printf '"%s"\n' "${f[$i]:-}"; done
            printf '"%s"\n' "$picture"
        done
        for q in "${qs[@]}"; do
            IFS='|' read -r -a f <<<"$q"
            local n=$((${#f[@]} - 2))
            if [[ ${f[0]} == *@* ]]; then # a picture of 2000 x 2000 twips
                printf '%s\n' "${f[-1]}" $((n - 1)) 1 12 0 3 10 0 2000 2000 1
            else
                printf '%s\n' "${f[-1]}" $((n - 1)) 1 12 0 3 10 0 0 0 0
            fi
        done
    } | sed 's/$/\r/' | iconv -f UTF-8 -t CP1251 >"$file"
}

# The sample test the user opens first: the shipped one when it is there, else a stand-in.
sample_test() {
    if [ -f "$srcdir/examples/math.tst" ]; then
        cp "$srcdir/examples/math.tst" "$work/tests/sample.tst"
        sample_title=$(head -n1 "$work/tests/sample.tst" | iconv -f CP1251 -t UTF-8 \
            | tr -d '\r"')
        sample_asked=$(sed -n 2p "$work/tests/sample.tst" | tr -d '\r' | cut -d, -f11)
    else
        sample_title="Устный счёт"
        sample_asked=3
        make_test "$work/tests/sample.tst" "$sample_title" 0 "" \
            "2+2?|3|4|5|1" "3·3?|9|6|0" "Половина от 10?|2|5|1"
    fi
}

# --- menus ----------------------------------------------------------------------------------

# menu <key>...: opens the first menu of the menu bar ("&Файл" in every window) from the
# keyboard, Alt alone and then Enter, and picks an item with the given keys: Return for the first
# item, Down Return for the second, Up Return for the last. Keys without letters: xdotool types a
# Cyrillic letter by changing the keyboard map for a moment, which the program may not see.
menu() {
    local before popup
    before=$(shown_windows)
    keys "$frame" alt
    xdotool key Return
    # The menu pops up as a window of its own and takes the keyboard: the item's keys are sent
    # once it is there, and the next keys once it is gone again.
    popup=$(new_window "$before") || fail "the menu did not open"
    xdotool key --delay 30 "$@"
    wait_gone "$popup" || fail "the menu did not close"
}

# The ids of the program's windows on screen: the frame, menus, dialogs, message boxes.
shown_windows() {
    xdotool search --onlyvisible --classname '^erudan$' 2>/dev/null | sort
}

# new_window <ids>: prints the id of a window of the program that is on screen and not among
# the given ones, waiting at most $WAIT seconds.
new_window() {
    local deadline=$((SECONDS + WAIT)) id
    while :; do
        id=$(comm -13 <(echo "$1") <(shown_windows) | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        [ $SECONDS -ge "$deadline" ] && return 1
        sleep 0.05
    done
}

# open_through_dialog <path>: the file dialog is open; type the path into its name field.
open_through_dialog() {
    local dialog
    find_window dialog "$DIALOG_NAME"
    type_text "$dialog" "$1"
    keys "$dialog" Return
    wait_gone "$dialog" || fail "the file dialog stayed open"
}

# Qt's own dialog, in Russian: the toolkit's translation is installed at start-up.
DIALOG_NAME='^Открыть$'

# answer_run <asked> <key>: answers every question with the key (or only Enter when empty),
# then waits for the result window and sets $result to it.
answer_run() {
    local asked=$1 key=$2 n
    for n in $(seq 1 "$asked"); do
        if [ -n "$key" ]; then
            keys "$frame" "$key" Return
        else
            keys "$frame" Return
        fi
        sleep 0.1
    done
    find_window result '^Результат ответа:'
    # Keys close it only from its second second on: the Enter of the last question does not.
    sleep 1.2
}

step_run_test() {
    [ -n "$app_pid" ] || start_app
    sample_test
    menu Return # "&Файл" → "&Открыть тест..."
    open_through_dialog "$work/tests/sample.tst"
    find_window frame "^Эрудан.*$sample_title"
    menu Return # "&Файл" → "&Запустить тест"
    sleep 0.3
    answer_run "$sample_asked" 2
    local caption
    caption=$(xdotool getwindowname "$result")
    log "result: $caption"
    [[ $caption =~ ^"Результат ответа: "([0-9]+)" из $sample_asked"$ ]] \
        || fail "result caption '$caption'"
    [ "${BASH_REMATCH[1]}" -le "$sample_asked" ] || fail "more right answers than questions"
    keys "$result" Return
    wait_gone "$result" || fail "the result window stayed open"

    # A second run answered with Enter alone scores nothing.
    menu Return
    sleep 0.3
    answer_run "$sample_asked" ""
    caption=$(xdotool getwindowname "$result")
    [ "$caption" = "Результат ответа: 0 из $sample_asked" ] || fail "result caption '$caption'"
    keys "$result" Return
    wait_gone "$result" || fail "the result window stayed open"
    menu Up Return # "За&крыть тест", the last item
    find_window frame '^Эрудан$'
}

step_password() {
    [ -n "$app_pid" ] || start_app
    make_test "$work/tests/locked.tst" "Под замком" 0 "ab12x" "Да?|да|нет|0"
    menu Return
    open_through_dialog "$work/tests/locked.tst"
    find_window frame '^Эрудан.*Под замком'
    menu Return
    sleep 0.3
    answer_run 1 1
    # The password box has the focus; a wrong password is refused.
    type_text "$result" "ab12y"
    keys "$result" Return
    local refusal
    find_window refusal '^Неверный пароль$'
    keys "$refusal" Return
    wait_gone "$refusal" || fail "the refusal stayed open"
    xwininfo -id "$result" | grep -q IsViewable || fail "a wrong password closed the result"
    # The typed text stays; replace it by the right password.
    keys "$result" End BackSpace BackSpace BackSpace BackSpace BackSpace
    type_text "$result" "ab12x"
    keys "$result" Return
    wait_gone "$result" || fail "the right password did not close the result"
    menu Up Return
    find_window frame '^Эрудан$'
}

# wait_until <failure> <command>...: runs the command every tenth of a second until it succeeds;
# after ten seconds the step fails with the given text.
wait_until() {
    local what=$1 t=0
    shift
    until "$@"; do
        [ $t -ge 100 ] && fail "$what"
        sleep 0.1
        t=$((t + 1))
    done
}

# wait_for_list <file>: the catalogue has opened and written its default list.
wait_for_list() {
    wait_until "the catalogue did not write its default list" test -f "$1"
    sleep 0.3
}

# The catalogue lives in $XDG_DATA_HOME/erudan/spisok.dat.
step_catalogue() {
    [ -n "$app_pid" ] || start_app
    local list=$XDG_DATA_HOME/erudan/spisok.dat
    make_test "$work/tests/cat.tst" "Каталожный тест" 0 "" "Да?|да|нет|0"
    menu Down Return # "Открыть &список тестов..."
    wait_for_list "$list"
    keys "$frame" ctrl+t # "Добавить &тест в группу..."
    open_through_dialog "$work/tests/cat.tst"
    sleep 0.3
    menu Down Return # "&Сохранить список"
    local expected t
    expected=$(printf '1\r\n"Основной раздел"\r\n1\r\n"Каталожный тест"\r\n"%s"\r\n0\r\n' \
        "$work/tests/cat.tst" | iconv -f UTF-8 -t CP1251 | od -An -tx1)
    t=0
    until [ "$(od -An -tx1 "$list")" = "$expected" ]; do
        [ $t -ge 100 ] && { od -c "$list"; fail "spisok.dat does not hold the saved list"; }
        sleep 0.1
        t=$((t + 1))
    done
    keys "$frame" Escape # "&Выйти из списка", the cancel button
}

# A name typed into the file dialog that does not exist reaches the program's own message, in
# the main window and in the catalogue, and nothing is opened or added.
step_missing_file() {
    [ -n "$app_pid" ] || start_app
    local missing=$work/tests/missing.tst box list=$XDG_DATA_HOME/erudan/spisok.dat
    menu Return # "&Файл" → "&Открыть тест..."
    open_through_dialog "$missing"
    find_window box '^Открытие файла$'
    keys "$box" Return
    wait_gone "$box" || fail "the message stayed open"
    [ "$(xdotool getwindowname "$frame")" = "Эрудан" ] || fail "a test window opened"

    menu Down Return # "Открыть &список тестов..."
    wait_for_list "$list"
    local before stamp
    before=$(od -An -tx1 "$list")
    stamp=$(stat -c '%i %y' "$list")
    keys "$frame" ctrl+t # "Добавить &тест в группу..."
    open_through_dialog "$missing"
    find_window box '^Открытие файла$'
    keys "$box" Return
    wait_gone "$box" || fail "the message stayed open"
    # Saved as it stands, the list is what it was: nothing was added.
    menu Down Return # "&Сохранить список"
    saved() { [ "$(stat -c '%i %y' "$list")" != "$stamp" ]; }
    wait_until "the list was not saved" saved
    [ "$(od -An -tx1 "$list")" = "$before" ] || { od -c "$list"; fail "the list changed"; }
    keys "$frame" Escape # "&Выйти из списка"
}

# A private session bus and the accessibility bus behind it, ended with the run. The program finds
# the accessibility bus through the session bus (with AT_SPI_BUS_ADDRESS set, Qt would connect
# without registering).
start_accessibility_bus() {
    dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>"$work/bus.log" &
    bus_pids+=($!)
    wait_until "no session bus" test -s "$work/bus"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
    unset AT_SPI_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >>"$work/bus.log" 2>&1 &
    bus_pids+=($!)
}

# What a screen reader hears, read through at-spi from outside the program: the options named by
# row and answer, the question and password boxes, the grade as text, the catalogue's lists by
# their labels, the about box as a dialog. Needs at-spi2-core, dbus and python3-pyatspi.
step_accessibility() {
    if [ ! -x /usr/libexec/at-spi-bus-launcher ] || ! command -v dbus-daemon >/dev/null \
        || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
        log "skipped: at-spi2-core, dbus or python3-pyatspi is missing"
        return 0
    fi
    stop_app
    start_accessibility_bus
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    start_app

    local tree=$work/accessible.txt
    # seen <pattern>: the program's accessible objects hold a line matching the pattern (role,
    # name, description and text, separated by tabs), waiting a moment for the bus to catch up.
    seen() {
        local deadline=$((SECONDS + WAIT))
        while :; do
            /usr/bin/python3 "$srcdir/tests/e2e/atspi_dump.py" >"$tree" 2>>"$work/bus.log"
            grep -qP "$1" "$tree" && return 0
            [ $SECONDS -ge "$deadline" ] && { cat "$tree"; fail "nothing accessible matches /$1/"; }
            sleep 0.2
        done
    }

    # heard <what> <pattern>: the reader has received an event matching the pattern.
    heard() {
        local deadline=$((SECONDS + WAIT))
        until grep -qP "$2" "$work/events.txt" 2>/dev/null; do
            [ $SECONDS -ge "$deadline" ] && { cat "$work/events.txt"; fail "no event for $1: /$2/"; }
            sleep 0.1
        done
    }

    make_test "$work/tests/spoken.tst" "Вслух" 0 "ab12x" "Сколько будет 2+2?|три|четыре|пять|1"
    menu Return
    open_through_dialog "$work/tests/spoken.tst"
    find_window frame '^Эрудан.*Вслух'
    menu Return # "&Запустить тест"
    seen '^text\tВопрос\t[^\t]*\tСколько будет 2\+2\?'
    local row answers=""
    for row in 1 2 3; do
        seen "^radio button\t№$row: (три|четыре|пять)\t"
        answers+=$(grep -oP "^radio button\t№$row: \K[^\t]+" "$tree")$'\n'
    done
    [ "$(sort <<<"$answers" | tr -s '\n' ' ')" = " пять три четыре " ] \
        || fail "the options name the answers '$answers'"

    keys "$frame" 1 Return
    find_window result '^Результат ответа:'
    local caption grade
    caption=$(xdotool getwindowname "$result")
    grade=2
    [ "$caption" = "Результат ответа: 1 из 1" ] && grade=5
    seen "^dialog\tРезультат ответа: [01] из 1\tОценка: $grade\t"
    seen '^password text\tПароль\t'
    sleep 1.2 # keys close the result from its second second on
    type_text "$result" "ab12x"
    keys "$result" Return
    wait_gone "$result" || fail "the password did not close the result"
    menu Up Return # "За&крыть тест"
    find_window frame '^Эрудан$'

    # What a reader receives while a timed test runs: the events of the bus, as they come.
    /usr/bin/python3 "$srcdir/tests/e2e/atspi_events.py" >"$work/events.txt" 2>>"$work/bus.log" &
    bus_pids+=($!)
    sleep 1
    make_test "$work/tests/timed.tst" "На время" 7 "" "Сколько будет 2+2?|три|четыре|1" \
        "Столица России?|Москва|Казань|0"
    menu Return
    open_through_dialog "$work/tests/timed.tst"
    find_window frame '^Эрудан.*На время'
    menu Return # "&Запустить тест"
    heard 'question 1' '^focus:\tradio button\t№1: [^\t]*\tВопрос № 1 из 2\. '
    keys "$frame" Return
    heard 'question 2' '^focus:\tradio button\t№1: [^\t]*\tВопрос № 2 из 2\. '
    heard '5 s left' '^object:property-change:accessible-description\tradio button\t[^\t]*\tОсталось 5 секунд\. Вопрос № 2 из 2\. '
    # The time runs out on the last question: the result.
    find_window result '^Результат ответа:' 10
    heard 'the result' '^window:activate\tdialog\tРезультат ответа: [012] из 2\tОценка: [2-5]$'
    heard 'the result' '^focus:\tpush button\tOk\tРезультат ответа: [012] из 2\. Оценка: [2-5]$'
    sleep 1.2
    keys "$result" Return
    wait_gone "$result" || fail "the result window stayed open"
    log "events a reader received:"
    sed 's/^/    /' "$work/events.txt"
    menu Up Return # "За&крыть тест"
    find_window frame '^Эрудан$'

    menu Down Return # "Открыть &список тестов..."
    seen '^list\tСписок предметов\t'
    seen '^list\tСписок тестов по предмету\t'
    keys "$frame" Escape # "&Выйти из списка"

    keys "$frame" alt
    xdotool key Right Return # "&Справка"
    sleep 0.3
    xdotool key Return # "&О программе"
    local about
    find_window about '^О программе$'
    seen '^dialog\tО программе\t'
    keys "$about" Return # cmdOk
    wait_gone "$about" || fail "the about box stayed open"
}

# A logout's SIGTERM mid-run: the program ends at once with status 0, and the run is in the
# journal as «выход», with the answer given and the question on screen unanswered.
step_signal_mid_run() {
    [ -n "$app_pid" ] || start_app
    sample_test
    menu Return # "&Файл" → "&Открыть тест..."
    open_through_dialog "$work/tests/sample.tst"
    find_window frame "^Эрудан.*$sample_title"
    menu Return # "&Файл" → "&Запустить тест"
    sleep 0.3
    keys "$frame" 2 Return
    sleep 0.3
    kill -TERM "$app_pid"
    local status
    wait_exit "$app_pid"
    status=$?
    app_pid=
    [ $status -eq 0 ] || fail "the program ended with status $status"
    local journal=$XDG_DATA_HOME/erudan/journal files last answers
    files=("$journal"/*.run)
    [ -e "${files[0]}" ] && fail "a progress file stayed: ${files[*]}"
    files=("$journal"/*.csv)
    last=$(tail -n 1 "${files[0]}" | tr -d '\r')
    log "last record: $last"
    [[ $last == *";выход;нет;"* ]] || fail "the run is not recorded as left"
    # The answers, then the leaves, the seconds away and the resumes.
    [[ $last == *";0;0;0" ]] || fail "leaves, time away or resumes in '$last'"
    answers=${last%;*;*;*}
    answers=${answers##*;}
    [[ $answers =~ ^[0-9]+:[1-5]:[0-9]+\ [0-9]+:0:[0-9]+$ ]] || fail "answers '$answers'"
}

step_exit_command() {
    [ -n "$app_pid" ] || start_app
    menu Up Return # "&Выход из программы", the last item
    local status
    wait_exit "$app_pid"
    status=$?
    [ $status -eq 124 ] && fail "the program did not end"
    app_pid=
    [ $status -eq 0 ] || fail "the program ended with status $status"
    if wait_window '^Эрудан' 1 >/dev/null; then fail "a window stayed"; fi
}

run_step() {
    current=$1
    local t0=$SECONDS
    log "start"
    declare -F "step_$1" >/dev/null || fail "no step named $1"
    "step_$1" || fail "step ended with status $?"
    log "passed in $((SECONDS - t0))s"
}

# Further steps from another script, such as the guide's screenshots (docs/make-screenshots.sh).
[ -n "${ERUDAN_E2E_STEPS:-}" ] && source "$ERUDAN_E2E_STEPS"

start_display
for s in "${steps[@]}"; do
    run_step "$s"
done
current=done
stop_app
log "all steps passed: ${steps[*]}"
