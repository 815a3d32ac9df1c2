#!/bin/sh
# make demo: a simulated radio with sample channels on a pseudo-terminal, and the programming
# software set to its port, so that reading, editing and writing can be tried without a radio.
#
#   tools/demo.sh BUILD_DIR [--check]
#
# Everything lives in BUILD_DIR/demo (or $KVX50_DEMO_DIR): the program folder home/ (with its
# backups/), the sample channels sample.csv and the data file sample.dat made from them, and
# radio.bin, the simulated radio's memory, saved after every transfer. The radio's port is the
# link demo/radio. KVX50_DEMO_BAUD sets the emulated wire speed (default 115200; 9600 is the
# real cable's, a full read then takes about 20 s).
#
# With --check no window opens: the radio is verified against the sample data instead (for
# tests and for machines without a display).
#
# KVX50_DEMO_FLEET=N (make demo FLEET=N) also starts a small fleet: N more radios, each with a
# serial number of its own (DEMO-001, ...) on the links demo/fleet1 ... demo/fleetN, and a
# units table demo/units.csv giving each its own IDs, for Program > Fleet Programming or
# kvx50-cli fleet. With --check the fleet is programmed from the CLI instead.
set -eu

build=${1:-build}
check=${2:-}
bin=$(cd "$build" && pwd)/bin
demo=${KVX50_DEMO_DIR:-$(cd "$build" && pwd)/demo}
baud=${KVX50_DEMO_BAUD:-115200}
fleet=${KVX50_DEMO_FLEET:-0}

programs="kvx50-cli kvx50-radiosim"
[ "$check" = --check ] || programs="kvx50 $programs"
for p in $programs; do
  if [ ! -x "$bin/$p" ]; then
    echo "demo.sh: $bin/$p is not built (make build)" >&2
    exit 1
  fi
done

rm -rf "$demo"
mkdir -p "$demo/home"
cli() { "$bin/kvx50-cli" --home "$demo/home" "$@"; }

# The sample radio's channels, as a programmer's CSV: repeaters with their shift and access
# tone, simplex channels, a DCS channel and a receive-only weather channel, in 136-174 MHz.
cat > "$demo/sample.csv" <<'CSV'
Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,Power,Comment
1,RPT-N,145.650000,-,0.600000,Tone,88.5,88.5,023,NN,FM,12.50,,High,north repeater
2,RPT-S,145.725000,-,0.600000,TSQL,103.5,103.5,023,NN,FM,12.50,,High,south repeater
3,RPT-E,146.940000,-,0.600000,Tone,100.0,100.0,023,NN,FM,12.50,,High,
4,RPT-W,147.120000,+,0.600000,Tone,123.0,123.0,023,NN,FM,12.50,,High,
5,CALL,146.520000,,0.000000,,88.5,88.5,023,NN,FM,12.50,,Middle,national simplex
6,SMPX1,146.550000,,0.000000,,88.5,88.5,023,NN,FM,12.50,,Low,
7,SMPX2,147.555000,,0.000000,,88.5,88.5,023,NN,NFM,12.50,S,Low,
8,DCS,147.450000,,0.000000,DTCS,88.5,88.5,023,NN,FM,12.50,,Middle,
9,EVENT,145.550000,,0.000000,TSQL,67.0,67.0,023,NN,NFM,12.50,,Low,
10,MARINE,156.800000,,0.000000,,88.5,88.5,023,NN,FM,25.00,,High,
11,WX1,162.550000,off,0.000000,,88.5,88.5,023,NN,FM,25.00,S,High,weather: receive only
12,WX2,162.400000,off,0.000000,,88.5,88.5,023,NN,FM,25.00,S,High,weather: receive only
CSV
cli new --band 3 -o "$demo/sample.dat" >/dev/null
cli csv-import "$demo/sample.dat" "$demo/sample.csv" --replace -o "$demo/sample.dat" 2>/dev/null

# The radio: its own sample identity and memory, then the sample channels written into it
# over the simulated cable.
"$bin/kvx50-radiosim" --save "$demo/radio.bin" --link "$demo/radio" --baud "$baud" \
  >"$demo/radio.out" 2>"$demo/radio.log" &
sims=$!
trap 'kill $sims 2>/dev/null; wait $sims 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
# Waits until the simulator started last has made its link NAME.
started() {
  tries=0
  while [ ! -s "$demo/$1.out" ] || [ ! -e "$demo/$1" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 $! 2>/dev/null; then
      echo "demo.sh: kvx50-radiosim did not start:" >&2
      cat "$demo/$1.log" >&2
      exit 1
    fi
    sleep 0.1
  done
}
started radio
cli write --port "$demo/radio" "$demo/sample.dat" 2>/dev/null

# The fleet: radios told apart by their serial numbers, and a unit for each.
ports=""
if [ "$fleet" -gt 0 ]; then
  echo "Unit,Serial,FiveToneSettings.OwnId,DtmfSettings.OwnId,OptionSettings.PowerOnMessage" \
    >"$demo/units.csv"
  i=1
  while [ $i -le "$fleet" ]; do
    serial=$(printf 'DEMO-%03d' $i)
    "$bin/kvx50-radiosim" --info "serial=$serial" --save "$demo/fleet$i.bin" \
      --link "$demo/fleet$i" --baud "$baud" >"$demo/fleet$i.out" 2>"$demo/fleet$i.log" &
    sims="$sims $!"
    started "fleet$i"
    printf 'CAR-%02d,,%05d,%03d,CAR %02d\n' $i $((10000 + i)) $((100 + i)) $i >>"$demo/units.csv"
    ports="$ports --port $demo/fleet$i"
    i=$((i + 1))
  done
fi

# The program's port is the radio's.
sed -i "s|^comPort=.*|comPort=$demo/radio|" "$demo/home/language/mysetup.ini"

if [ "$check" = --check ]; then
  cli verify --port "$demo/radio" "$demo/sample.dat" 2>/dev/null
  echo "demo.sh: the simulated radio on $demo/radio holds the sample channels"
  if [ "$fleet" -gt 0 ]; then
    # shellcheck disable=SC2086 # one word per --port and path
    cli fleet "$demo/sample.dat" $ports --units "$demo/units.csv" --log "$demo/fleet-log.csv" \
      2>/dev/null
  fi
  exit 0
fi

speed="wire speed $baud baud"
[ "$baud" != 0 ] || speed="no wire delay"
cat <<TEXT
A simulated radio with $(grep -c '^[0-9]' "$demo/sample.csv") sample channels is on $demo/radio
($speed); the program is set to that port.

  Program > Read from Radio   reads the radio into the channel list
  Program > Write to Radio    writes the edited channels back
  Program > Verify radio      compares the radio with what is in the window
  File > Open backups folder  every read and write is kept there

The radio's memory is kept in $demo/radio.bin. Closing the window stops the radio.
TEXT
if [ "$fleet" -gt 0 ]; then
  cat <<TEXT

A fleet of $fleet more radios is on $demo/fleet1 ... $demo/fleet$fleet, with a unit for each in
$demo/units.csv. Program > Fleet Programming programs them all at once (load the units
table, type the ports), or from a shell:

  $bin/kvx50-cli --home $demo/home fleet $demo/sample.dat$ports \\
      --units $demo/units.csv --log $demo/fleet-log.csv
TEXT
fi
"$bin/kvx50" --home "$demo/home" &
app=$!
trap 'kill $app $sims 2>/dev/null; wait $sims 2>/dev/null || true' EXIT
wait $app
