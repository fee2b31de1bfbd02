#!/bin/sh
# The formats that the conversion control reads, one short file of each as
# the programs people use write it, made by ffmpeg into <outdir>:
#   make-formats-fixtures.sh <outdir>
#
# Each carries the markers of markers.sh: a flash and a beep at 1 s.
#
#   dv.avi dv.mov      2 s of PAL DV (720x576) with 48 kHz PCM, as camcorder
#   dv.dv              captures are kept: in AVI, in QuickTime, and raw
#   prores.mov         3 s of ProRes (proxy) with PCM, an editor's export
#   av1.webm av1.mp4   3 s of AV1 at 30 fps with Opus, or with AAC
#   real.rm            3 s of RealVideo 2 with RealAudio 1 (14.4, 8 kHz mono)
#   phone.3gp          3 s of H.263 (176x144, 15 fps) with AAC, an old phone's
#   vp9.webm           3 s of VP9 at 30 fps with Opus
#   wmv.wmv            3 s of WMV 8 with WMA 2
#   xvid.avi           3 s of Xvid with MP3
#   dvd.vob            3 s of a PAL DVD's VOB: MPEG-2 with AC-3
#   cam.m2ts           3 s of H.264 with AC-3 in a 192-byte-packet transport
#                      stream, as AVCHD cameras write it
#   mjpeg.avi          3 s of Motion JPEG with PCM, as still cameras film
#   theora.ogv         3 s of Theora with Vorbis
# Existing files are kept; each is written under a temporary name first.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <outdir>" >&2
  exit 2
fi
out=$1
here=$(dirname "$0")
. "$here/../../../scripts/lib/media.sh"
. "$here/markers.sh"
need ffmpeg
fixture_folder "$out" formats.version 1 '*.avi' '*.mov' '*.dv' '*.webm' '*.mp4' '*.rm' '*.3gp' '*.wmv' '*.vob' \
  '*.m2ts' '*.ogv' '*.tmp'

# marked <file> <size> <rate> <sample rate> <channels> <seconds> <ffmpeg output options>...
# Bit-exact: Ogg and Matroska muxers otherwise pick random serial numbers.
marked() {
  file=$1 size=$2 rate=$3 hz=$4 layout=$5 seconds=$6
  shift 6
  ffmpeg_once "$out/$file" -f lavfi -i "$(marked_video "$size" "$rate")" -f lavfi -i "$(marked_sound "$hz" 0 "$layout")" \
    -t "$seconds" -fflags +bitexact "$@"
}

dv="-c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le"
marked dv.avi 720x576 25 48000 stereo 2 $dv -f avi
marked dv.mov 720x576 25 48000 stereo 2 $dv -f mov
marked dv.dv 720x576 25 48000 stereo 2 $dv -f dv
marked prores.mov 320x240 25 48000 stereo 3 -c:v prores_ks -profile:v 0 -c:a pcm_s16le -f mov
av1="-c:v libaom-av1 -usage realtime -cpu-used 8 -b:v 300k"
marked av1.webm 320x240 30 48000 stereo 3 $av1 -c:a libopus -b:a 64k -f webm
marked av1.mp4 320x240 30 48000 stereo 3 $av1 -c:a aac -b:a 96k -f mp4
marked real.rm 320x240 25 8000 mono 3 -c:v rv20 -b:v 300k -c:a real_144 -f rm
marked phone.3gp 176x144 15 16000 mono 3 -c:v h263 -b:v 100k -c:a aac -b:a 32k -f 3gp
marked vp9.webm 320x240 30 48000 stereo 3 -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 300k \
  -c:a libopus -b:a 64k -f webm
marked wmv.wmv 320x240 25 44100 stereo 3 -c:v wmv2 -b:v 300k -c:a wmav2 -b:a 96k -f asf
marked xvid.avi 320x240 25 44100 stereo 3 -c:v libxvid -b:v 300k -c:a libmp3lame -b:a 128k -f avi
marked dvd.vob 720x576 25 48000 stereo 3 -target pal-dvd -f vob
marked cam.m2ts 320x240 25 48000 stereo 3 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a ac3 -b:a 192k \
  -mpegts_m2ts_mode 1 -f mpegts
marked mjpeg.avi 320x240 25 48000 stereo 3 -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -c:a pcm_s16le -f avi
marked theora.ogv 320x240 25 48000 stereo 3 -c:v libtheora -q:v 5 -c:a libvorbis -f ogg
