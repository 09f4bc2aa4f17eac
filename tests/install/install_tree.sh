#!/usr/bin/env bash
# Installs a build into a staging prefix and checks what landed with the tools that judge
# it elsewhere: desktop-file-validate, appstreamcli, man, bash completion, ImageMagick;
# and the manual page and completion against the installed program's own --help, both ways.
# Usage: install_tree.sh BUILD_DIR WORK_FOLDER
set -euo pipefail

build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
present() { [ -f "$stage/$1" ] || fail "not installed: $1"; }

for f in bin/camdrop bin/camdrop-cli share/applications/camdrop.desktop \
  share/metainfo/camdrop.metainfo.xml share/icons/hicolor/scalable/apps/camdrop.svg \
  share/man/man1/camdrop.1.gz share/man/man1/camdrop-cli.1.gz \
  share/bash-completion/completions/camdrop-cli \
  share/doc/camdrop/copyright share/doc/camdrop/changelog.gz; do
  present "$f"
done
cli=$stage/bin/camdrop-cli
[ "$("$cli" --version)" = "Camdrop 1.5" ] || fail "installed camdrop-cli --version"

# Icons: each theme size holds a picture of that size; the SVG renders.
for size in 16 22 24 32 48 64 128 256; do
  icon=share/icons/hicolor/${size}x${size}/apps/camdrop.png
  present "$icon"
  [ -f "$stage/$icon" ] || continue
  got=$(identify -format '%wx%h %[channels]' "$stage/$icon")
  [ "$got" = "${size}x${size} srgba" ] || fail "$icon is $got"
done
rsvg-convert -w 64 -h 64 "$stage/share/icons/hicolor/scalable/apps/camdrop.svg" -o "$work/svg.png" ||
  fail "the SVG icon does not render"

# The desktop entry: valid, and what it names is installed.
desktop=$stage/share/applications/camdrop.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
[ -x "$stage/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")" ] || fail "Exec= names no installed program"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = camdrop ] || fail "Icon= is not the themed icon camdrop"
# Offered when a card goes in: the desktop passes the card's folder, one per start.
[ "$(sed -n 's/^Exec=[^ ]* //p' "$desktop")" = %f ] || fail "Exec= does not take one folder (%f)"
mime_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n')
grep -qx x-content/image-dcf <<<"$mime_types" || fail "MimeType= lacks x-content/image-dcf"
for type in $mime_types; do
  grep -q "<mime-type type=\"$type\"" /usr/share/mime/packages/freedesktop.org.xml ||
    fail "MimeType= names $type, which the shared MIME database does not know"
done

# AppStream: valid, and the desktop entry and icon it names are installed.
metainfo=$stage/share/metainfo/camdrop.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$stage/share/applications/$launchable" ] || fail "the metainfo launches '$launchable', not installed"
grep -q '<icon type="stock">camdrop</icon>' "$metainfo" || fail "the metainfo names another icon"
grep -q '<release version="1.5"' "$metainfo" || fail "the metainfo has no release 1.5"

# Manual pages: they render without a warning, and name every subcommand and option that
# the program's help lists, and every exit status.
render() { MANWIDTH=100 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$1" 2>"$work/man-warnings.txt"; }
for page in camdrop camdrop-cli; do
  render "$stage/share/man/man1/$page.1.gz" >"$work/$page.txt" || fail "man -l $page.1"
  [ -s "$work/man-warnings.txt" ] && { cat "$work/man-warnings.txt" >&2; fail "man -l $page.1 warns"; }
  grep -q '^NAME' "$work/$page.txt" || fail "$page.1 has no NAME section"
done
grep -q -- '--help' "$work/camdrop.txt" && grep -q -- '--version' "$work/camdrop.txt" ||
  fail "camdrop.1 lacks --help or --version"
subcommands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$subcommands" ] || fail "no subcommands in camdrop-cli --help"
options_of() { "$cli" "$@" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u; }
for sub in "" $subcommands; do
  if [ -n "$sub" ]; then
    grep -q "^ *$sub\b" "$work/camdrop-cli.txt" || fail "camdrop-cli.1 has no subcommand $sub"
  fi
  for option in $(options_of $sub); do
    grep -q -- "$option\b" "$work/camdrop-cli.txt" || fail "camdrop-cli.1 lacks ${sub:+$sub }$option"
  done
done
# ... and offer nothing the program refuses: each option of the synopsis, and of an option
# list, is one that the subcommands it is given for take (short names too).
name='--?[a-zA-Z][a-zA-Z0-9-]*' # an option's name, short or long
taken_by() { "$cli" "$@" --help | grep -oE -- "(^|[ ,[])$name" | sed 's/^[ ,[]//'; }
offers_only_taken() { # WHAT SUBCOMMAND OPTION...
  local what=$1 sub=$2 taken option
  shift 2
  taken=$(taken_by $sub)
  for option; do
    grep -qx -- "$option" <<<"$taken" ||
      fail "$what offers ${sub:-camdrop-cli} $option, which it refuses"
  done
}
while read -r program sub rest; do
  [ "$program" = camdrop-cli ] || continue
  grep -qx -- "$sub" <<<"$subcommands" || { rest="$sub $rest"; sub=""; }
  offers_only_taken "the synopsis of camdrop-cli.1" "$sub" $(grep -oE -- "$name" <<<"$rest")
done < <(sed -n '/^SYNOPSIS/,/^[A-Z]/p' "$work/camdrop-cli.txt")
owners=""
while IFS= read -r line; do
  if [[ $line =~ ^\ {3}Options\ of\ (.*)$ ]]; then
    heading=${BASH_REMATCH[1]}
    case $heading in
      "every subcommand") owners=$subcommands ;;
      "camdrop-cli itself") owners="-" ;;
      *) owners=$(tr ' ' '\n' <<<"$heading" | grep -xF -f <(printf '%s\n' $subcommands)) ;;
    esac
  elif [[ -n $owners && $line =~ ^\ {7}($name(,\ $name)*) ]]; then
    for sub in $owners; do
      [ "$sub" = - ] && sub=""
      offers_only_taken "camdrop-cli.1" "$sub" ${BASH_REMATCH[1]//,/}
    done
  fi
done < <(sed -n '/^OPTIONS/,/^OUTPUT/p' "$work/camdrop-cli.txt")
exit_status=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' "$work/camdrop-cli.txt")
for status in 0 1 2 130 143; do
  grep -q "^ *$status\b" <<<"$exit_status" || fail "camdrop-cli.1 lacks exit status $status"
done

# Bash completion: the subcommands after camdrop-cli, each subcommand's options after it.
complete_words() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _camdrop_cli camdrop-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' completion "$stage/share/bash-completion/completions/camdrop-cli" "$@"
}
offered=$(complete_words camdrop-cli "")
for sub in $subcommands; do
  grep -qx -- "$sub" <<<"$offered" || fail "completion does not offer $sub"
done
for sub in "" $subcommands; do
  offered=$(complete_words camdrop-cli $sub --)
  for option in $(options_of $sub); do
    grep -qx -- "$option" <<<"$offered" || fail "completion of ${sub:-camdrop-cli} does not offer $option"
  done
  offers_only_taken "the completion" "$sub" $offered
done

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree: all checks passed in $stage"
