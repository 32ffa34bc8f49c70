#!/usr/bin/env bash
# The capture at its limits, tried as a hostile user would: paths it cannot use, ranges it cannot
# do, an output that cannot take what is written, signals, and a file already under the video's
# name. Each is one message and a non-zero exit code, or a finished output; never an abort, a
# silent cut or a lost file.
set -u
capture=(${QUENDRALIS_EMULATOR:-} "$(cd "$1" && pwd)/quendralis-capture")
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work"

# expect CODE TEXT ARGS...: exit code CODE and one line on standard error that holds TEXT (a second
# line may only be the pointer to --help).
expect() {
    local code=$1 text=$2
    shift 2
    "${capture[@]}" "$@" >"$work/out" 2>"$work/err"
    local rc=$?
    [ "$rc" -eq "$code" ] || fail "$*: exit code $rc, not $code: $(cat "$work/err")"
    grep -v '^(quendralis-capture --help' "$work/err" >"$work/said"
    [ "$(wc -l <"$work/said")" -eq 1 ] && grep -qF -- "$text" "$work/said" || fail "$*: said '$(cat "$work/err")'"
}

# 1. Paths the file system refuses: the path and the reason, exit 1.
ln -s loop loop
expect 1 "--module 'loop': Too many levels of symbolic links" --cues --module loop
long=$(printf 'x%.0s' $(seq 300))
expect 1 "--module '$long': File name too long" --cues --module "$long"
expect 1 "cannot write into '$long': File name too long" --seconds 0.1 "$long"
expect 1 "cannot write into '$long/layers': File name too long" --layers 1 "$long/layers"
if [ "$(id -u)" -ne 0 ]; then  # root enters every folder
    mkdir -p closed/inner && chmod 000 closed
    expect 1 "--module 'closed/inner/m.xm': Permission denied" --cues --module closed/inner/m.xm
    chmod 755 closed
fi
mkdir folder.xm && mkfifo pipe.xm && truncate -s 65M huge.xm
expect 1 "--module 'folder.xm': a directory, not a module file" --cues --module folder.xm
expect 1 "--module 'pipe.xm': a FIFO, not a module file" --cues --module pipe.xm
expect 1 "--module 'huge.xm': larger than 64 MiB, the most a module may have" --cues --module huge.xm

# 2 and 7. What cannot be done is refused before anything is written: a start past the song's end
# (with or without --seconds), no frame at all, sound longer than a WAV file holds.
expect 2 "--start 17000 is beyond the song, which is" --hashes --start 17000 --seconds 1
expect 2 "--start 999.99 is beyond the song" --hashes --fps 1000 --start 999.99 --seconds 0.02
expect 2 "--start 1000 is beyond the song" --start 1000 --seconds 1 late.mp4
expect 2 "--seconds 0: not one frame at 60 fps" --seconds 0 empty.mp4
expect 2 "--seconds 0.001: not one frame at 25 fps" --fps 25 --seconds 0.001 empty
expect 2 "do not fit in a WAV file" --fps 1 --seconds 1000000 endless
ls late.mp4 empty.mp4 empty endless 2>/dev/null && fail "a refused capture left a file"

# 7. --layers names its real range; an option that the mode does not use is refused; -- ends the options.
expect 2 "--layers 500: times in seconds from 0 to below the song's end, 160.0 s" --layers 500 layers
expect 2 "--fps means nothing to --cues" --cues --fps 30
expect 2 "--scale means nothing to --hashes" --hashes --scale 2
expect 2 "--seconds means nothing to --layers" --layers 1 --seconds 2 layers
expect 0 "5 frames at 25 fps" --fps 25 --seconds 0.2 -- -dash
[ -f ./-dash/frame-000004.png ] && [ -f ./-dash/audio.wav ] || fail "-- did not make '-dash' the OUTPUT"

# 4. Standard output that cannot be written: said, exit 1.
if [ -w /dev/full ]; then
    "${capture[@]}" --cues >/dev/full 2>err && fail "--cues into /dev/full gave exit code 0"
    grep -q 'cannot write the cue list to standard output: No space left on device' err || fail "--cues said $(cat err)"
    "${capture[@]}" --hashes --fps 25 --seconds 0.4 >/dev/full 2>err && fail "--hashes into /dev/full gave exit code 0"
    grep -q 'cannot write the hashes to standard output: No space left on device' err || fail "--hashes said $(cat err)"
fi

# The same past the file size limit (no trap): the list cut short is said, not a signal's death.
(ulimit -f 1; "${capture[@]}" --hashes --fps 60 --seconds 2 >hashes.txt 2>err)
rc=$?
[ "$rc" -eq 1 ] && grep -q 'cannot write the hashes to standard output: File too large' err ||
    fail "--hashes past the file size limit: exit code $rc, said $(cat err)"

# 5. The file size limit without a trap: the write fails, is said, and no audio.wav with a wrong
# header stays.
message=$(ulimit -f 50; "${capture[@]}" --fps 25 --seconds 0.2 --scale 16 limited 2>&1)
rc=$?
[ "$rc" -eq 1 ] || fail "a PNG capture past the file size limit gave exit code $rc"
grep -q "cannot write the frames and audio.wav into 'limited': frame-000000.png: File too large" <<<"$message" ||
    fail "a PNG capture past the file size limit said: $message"
[ -e limited/audio.wav ] && fail "a failed PNG capture left audio.wav"
# The sound alone past the limit: no audio.wav, and no temporary file beside it.
message=$(ulimit -f 100; "${capture[@]}" --fps 1 --seconds 2 soundonly 2>&1)
[ $? -eq 1 ] && grep -q "audio.wav into 'soundonly': File too large" <<<"$message" ||
    fail "a WAV past the file size limit said: $message"
[ "$(ls soundonly | grep -vc '^frame-')" -eq 0 ] || fail "a WAV past the limit left $(ls soundonly)"

# 6 and 5. A video is written beside its name and takes it when complete: a failure leaves the file
# that was there, and SIGHUP ends it like Ctrl-C, with a finished file.
if "${capture[@]}" --fps 25 --seconds 0.2 probe.mp4 2>/dev/null; then
    echo "an older show" >kept.mp4
    message=$(ulimit -f 300; "${capture[@]}" --fps 25 --seconds 20 kept.mp4 2>&1)
    rc=$?
    [ "$rc" -eq 1 ] || fail "a video past the file size limit gave exit code $rc"
    grep -qF "cannot write 'kept.mp4': " <<<"$message" || fail "a video past the file size limit said: $message"
    [ "$(cat kept.mp4)" = "an older show" ] || fail "a failed video replaced the file under its name"
    [ "$(ls | grep -c '^kept\.mp4\.')" -eq 0 ] || fail "a failed video left $(ls | grep '^kept')"
    "${capture[@]}" --fps 25 --seconds 600 hup.mkv 2>/dev/null &
    pid=$!
    for _ in $(seq 100); do ls hup.mkv.* >/dev/null 2>&1 && break; sleep 0.05; done
    [ -e hup.mkv ] && fail "the video took its name before it was complete"
    sleep 1
    kill -HUP "$pid"
    wait "$pid"
    rc=$?
    [ "$rc" -eq 130 ] || fail "a video ended by SIGHUP gave exit code $rc, not 130"
    [ -s hup.mkv ] || fail "a video ended by SIGHUP is missing"
    if command -v ffprobe >/dev/null; then
        count=$(ffprobe -v error -count_packets -select_streams v -show_entries stream=nb_read_packets -of csv=p=0 hup.mkv)
        [ "${count:-0}" -gt 0 ] || fail "the video ended by SIGHUP is not readable"
    fi
fi

# 7. The SDL program: one line when its music cannot be played, and it plays on in its opening scene.
if [ -x "$build/quendralis" ]; then
    mkdir sdl && mkdir sdl/quendralis.xm
    (cd sdl && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec "$build/quendralis" 2>"$work/sdl.err") &
    demo=$!
    sleep 1.5
    kill -0 $demo 2>/dev/null || fail "the demo without its music ended by itself: $(cat "$work/sdl.err")"
    kill -TERM $demo
    wait $demo
    [ "$(grep -c "^quendralis: cannot play the music 'quendralis.xm': a directory, not a module file" "$work/sdl.err")" -eq 1 ] ||
        fail "the demo without its music said: $(cat "$work/sdl.err")"
    ! grep -q 'Test area' "$work/sdl.err" || fail "the demo without its music showed a message box"
    "$build/quendralis" --help | grep -q '^Usage: quendralis' || fail "quendralis --help prints no usage"
fi
echo "capture limits ok"
