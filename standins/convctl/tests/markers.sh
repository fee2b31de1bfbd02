# The markers the conversion road's fixtures carry: a white flash (one
# picture, two at 50 fps) and a 30 ms beep at the same instants, 1 s, 3 s,
# 5 s, ... of the source, on a dark grey picture with a light box in its
# top-left corner (the picture is upright when the box is top left).
# Sourced by the fixture scripts beside it; each function prints an ffmpeg
# lavfi source.

# marked_video <size> <rate> [first second]: the marked picture (flashes
# at odd seconds of the source's own clock, which starts at <first>).
marked_video() {
  size=$1 rate=$2 t0=${3:-0}
  w=${size%x*} h=${size#*x}
  flash=$(awk -v r="$rate" 'BEGIN { printf "%.4f", (r > 40 ? 2 : 1) / r - 0.0005 }')
  echo "color=c=0x3C3C3C:s=$size:r=$rate,drawbox=x=$((w / 16)):y=$((h / 16)):w=$((w / 4)):h=$((h / 4)):c=0xC8C8C8:t=fill,drawbox=c=white:t=fill:enable='gte(t+$t0\,1)*lt(mod(t+$t0-1\,2)\,$flash)'"
}
# marked_sound <rate> [first second] [layout]: silence with the beeps.
marked_sound() {
  rate=$1 t0=${2:-0} layout=${3:-stereo}
  echo "aevalsrc=exprs='gte(t+$t0\,1)*lt(mod(t+$t0-1\,2)\,0.03)*0.8*sin(2*PI*1000*t)':s=$rate:c=$layout"
}
