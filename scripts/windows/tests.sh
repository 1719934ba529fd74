# shellcheck shell=bash
# The step "test" of scripts/build-windows.sh: the test programs under wine64, each through
# scripts/wine-run.sh (sourced by it).

run_tests() {
    make_wine_template
    step "Tests under wine64"
    # Qt's offscreen platform on Windows reads fonts from one folder only, and there are none
    # in a Qt built here: the fonts the Linux tests use, gathered in one folder.
    need_packages fonts-liberation fonts-dejavu-core
    local fonts=$PWD/$build_dir/test-fonts
    mkdir -p "$fonts"
    ln -sf /usr/share/fonts/truetype/liberation/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf "$fonts"/
    export QT_QPA_FONTDIR="Z:$fonts"
    echo "Not run under Wine: e2e and x11_* (they start programs natively and look at them"
    echo "through X11), and the benchmarks and fuzz targets (not built for Windows)."
    local started=$SECONDS
    # Wine now and then loses a process under load; a test that fails is run once more, so that
    # only a fault that repeats fails the stage (ctest's output shows every run). A --repeat of
    # the caller's own (until-fail:5, say) stands instead.
    local repeat=(--repeat until-pass:2)
    case " ${ctest_args[*]} " in *" --repeat "*) repeat=() ;; esac
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 300 \
        "${repeat[@]}" "${ctest_args[@]}"
    echo "tests under Wine ran in $((SECONDS - started)) s with $jobs in parallel"
}
