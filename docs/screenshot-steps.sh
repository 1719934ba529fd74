# The guide's screenshots as a step of tests/e2e/e2e.sh, which sources this file when
# docs/make-screenshots.sh names it; all helpers (start_app, menu, keys, ...) are the end-to-end
# test's. Each picture is written to the output directory as <name>.png.

# The installed program's sample tests (docs/make-screenshots.sh installs it into a scratch
# prefix), else the sources'.
guide_examples() {
    local installed
    installed=$(dirname "$erudan")/../share/erudan/examples
    if [ -d "$installed" ]; then readlink -f "$installed"; else echo "$srcdir/examples"; fi
}

# shot <name>: the whole screen.
shot() {
    sleep 0.5 # the last repaint
    import -window root "$outdir/$1.png" || fail "no screenshot $1"
    log "screenshot $1.png"
}

# shot_window <name> <window id>: one window with the frame openbox draws around it.
shot_window() {
    sleep 0.5
    local x y w h left=0 right=0 top=0 bottom=0 extents
    eval "$(xwininfo -id "$2" | awk '
        /Absolute upper-left X/ { print "x=" $4 } /Absolute upper-left Y/ { print "y=" $4 }
        /Width:/ { print "w=" $2 } /Height:/ { print "h=" $2 }')"
    extents=$(xprop -id "$2" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] && IFS=, read -r left right top bottom <<<"$extents"
    import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$outdir/$1.png" || fail "no screenshot $1"
    log "screenshot $1.png"
}

# The catalogue the guide shows: one subject for each sample test, written as the program
# writes it (code page 1251, CR LF).
guide_catalogue() {
    local examples=$1 list=$XDG_DATA_HOME/erudan/spisok.dat
    mkdir -p "$(dirname "$list")"
    title_of() { head -n1 "$examples/$1" | iconv -f CP1251 -t UTF-8 | tr -d '\r"'; }
    {
        printf '3\r\n"Математика"\r\n"Геометрия"\r\n"Биология"\r\n3\r\n'
        printf '"%s"\r\n"%s"\r\n0\r\n' "$(title_of math.tst)" "$examples/math.tst"
        printf '"%s"\r\n"%s"\r\n1\r\n' "$(title_of geometry.tst)" "$examples/geometry.tst"
        printf '"%s"\r\n"%s"\r\n2\r\n' "$(title_of biology.tst)" "$examples/biology.tst"
    } | iconv -f UTF-8 -t CP1251 >"$list"
}

step_guide_shots() {
    local examples dialog box popup before
    examples=$(guide_examples)
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_until "openbox did not start" manager_runs
    guide_catalogue "$examples"
    start_app
    shot frame

    before=$(shown_windows)
    keys "$frame" alt
    xdotool key Return
    popup=$(new_window "$before") || fail "the menu did not open"
    shot menu-file
    xdotool key Escape Escape
    wait_gone "$popup" || fail "the menu did not close"

    # The file dialog, taken into the sample tests' folder with the first test chosen.
    menu Return # "&Файл" → "&Открыть тест..."
    find_window dialog "$DIALOG_NAME"
    type_text "$dialog" "$examples/"
    keys "$dialog" Return
    sleep 0.3
    keys "$dialog" ctrl+a
    type_text "$dialog" "math.tst"
    shot_window open-dialog "$dialog"
    keys "$dialog" Return
    wait_gone "$dialog" || fail "the file dialog stayed open"
    find_window frame '^Эрудан.*Математика'
    shot test-loaded
    menu Return # "&Запустить тест"
    sleep 0.3
    keys "$frame" 2
    shot question
    answer_run 6 2
    shot_window result "$result"
    keys "$result" Return
    wait_gone "$result" || fail "the result window stayed open"
    menu Up Return # "За&крыть тест"
    find_window frame '^Эрудан$'

    # A locked result: a wrong password is refused, the teacher's closes the window.
    menu Return
    open_through_dialog "$examples/biology.tst"
    find_window frame '^Эрудан.*Биология'
    menu Return
    sleep 0.3
    answer_run 5 1
    type_text "$result" "abc"
    shot_window result-password "$result"
    keys "$result" Return
    find_window box '^Неверный пароль$'
    shot_window message-password "$box"
    keys "$box" Return
    wait_gone "$box" || fail "the refusal stayed open"
    keys "$result" End BackSpace BackSpace BackSpace
    type_text "$result" "flora"
    keys "$result" Return
    wait_gone "$result" || fail "the password did not close the result"
    menu Up Return
    find_window frame '^Эрудан$'

    # A name that does not exist.
    menu Return
    open_through_dialog "$HOME/tests/algebra.tst"
    find_window box '^Открытие файла$'
    shot_window message-missing "$box"
    keys "$box" Return
    wait_gone "$box" || fail "the message stayed open"

    # The catalogue with a subject for each sample test.
    menu Down Return # "Открыть &список тестов..."
    sleep 0.5
    shot catalogue
    keys "$frame" Escape # "&Выйти из списка"
    editor_shots
}

# The test editor: a test written from nothing with the keyboard, saved, and run as a student.
editor_shots() {
    local editor save preview editor_pid
    # Cyrillic letters are typed through a keymap xdotool changes for each one: slowly, or some
    # are lost.
    type_text() {
        focus "$1"
        shift
        xdotool type --delay 90 "$*"
    }
    (cd "$work" && exec "$(dirname "$erudan")/erudan-editor" >>"$work/editor.log" 2>&1) &
    editor_pid=$!
    find_window editor 'Редактор тестов$'
    type_text "$editor" "Природа родного края"
    keys "$editor" ctrl+shift+n
    type_text "$editor" "Какое дерево сбрасывает иголки на зиму?"
    keys "$editor" Tab
    type_text "$editor" "Лиственница"
    keys "$editor" Tab
    type_text "$editor" "Сосна"
    keys "$editor" ctrl+shift+a
    type_text "$editor" "Ель"
    keys "$editor" ctrl+shift+n
    type_text "$editor" "Какая птица прилетает весной первой?"
    keys "$editor" Tab
    type_text "$editor" "Воробей"
    keys "$editor" Tab
    type_text "$editor" "Грач"
    keys "$editor" Tab Tab Tab Right # the second answer is the right one
    sleep 0.6 # the findings follow typing after a pause
    shot_window editor-new "$editor"

    keys "$editor" ctrl+s
    find_window save '^Сохранить тест'
    type_text "$save" "$work/priroda.tst"
    keys "$save" Return
    wait_gone "$save" || fail "the save dialog stayed open"
    [ -s "$work/priroda.tst" ] || fail "the editor wrote no test"

    keys "$editor" F5
    find_window preview 'Проверка теста как ученик'
    sleep 0.3
    shot_window editor-preview "$preview"
    kill "$editor_pid" 2>/dev/null
    wait "$editor_pid" 2>/dev/null || true
}
