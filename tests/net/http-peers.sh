#!/usr/bin/env bash
# Runs tolvaget against real peers on loopback: a scripted HTTP(S) server on
# 127.0.0.1 and [::1], and openssl s_server with a test CA. Checks what each
# peer received and what tolvaget left behind.
# Usage: http-peers.sh WORK_DIR TOLVAGET [WINE_RUN PREFIX ADD_ROOT_CERT]
# With WINE_RUN the Windows programs run under Wine in PREFIX, and the test CA
# goes into the prefix's root store; natively SSL_CERT_FILE names it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$1
tolvaget=$2
wine_run=${3:-}
prefix=${4:-}
add_root=${5:-}

rm -rf "$work"
mkdir -p "$work/tmp" "$work/www"
failures=0
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The path as the program under test takes it.
arg_path() {
  if [ -n "$wine_run" ]; then echo "Z:$(echo "$1" | sed 's|/|\\|g')"; else echo "$1"; fi
}

run_tolvaget() {
  if [ -n "$wine_run" ]; then
    "$wine_run" "$prefix" "$tolvaget" "$@"
  else
    TMPDIR="$work/tmp" SSL_CERT_FILE="$work/ca/test-ca.pem" "$tolvaget" "$@"
  fi
}

# fetch NAME URL [OPTIONS...]: tolvaget -o work/NAME; status in $status.
fetch() {
  local name=$1
  shift
  rm -f "$work/$name" "$work/$name.err"
  run_tolvaget "$@" -o "$(arg_path "$work/$name")" 2>"$work/$name.err"
  status=$?
}

# expect_body NAME EXPECTED URL [OPTIONS...]
expect_body() {
  local name=$1 expected=$2
  shift 2
  fetch "$name" "$@"
  if [ "$status" -ne 0 ]; then
    fail "$name: exit $status for $1: $(cat "$work/$name.err")"
  elif ! printf '%b' "$expected" | cmp -s - "$work/$name"; then
    fail "$name: got $(od -c "$work/$name" | head -5)"
  fi
}

# expect_failure NAME URL [OPTIONS...]: exit 1, no file, one line of reason.
expect_failure() {
  local name=$1
  shift
  fetch "$name" "$@"
  if [ "$status" -ne 1 ]; then fail "$name: exit $status, expected 1"; fi
  if [ -e "$work/$name" ]; then fail "$name: left a file"; fi
  if [ "$(wc -l <"$work/$name.err")" -ne 1 ]; then
    fail "$name: reason is not one line: $(cat "$work/$name.err")"
  fi
}

# Waits until a TCP port answers (or the server died).
wait_for_port() {
  local host=$1 port=$2 pid=$3
  for _ in $(seq 1 600); do
    if python3 -c "import socket,sys; socket.create_connection(('$host', $port), 1).close()" \
      2>/dev/null; then return 0; fi
    kill -0 "$pid" 2>/dev/null || { echo "server $pid ended" >&2; return 1; }
    sleep 0.1
  done
  return 1
}

free_port() {
  python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); print(s.getsockname()[1])"
}

sh "$here/make-test-ca.sh" "$work/ca" || exit 1
ca=$work/ca

if [ -n "$wine_run" ]; then
  # One wineserver for all the runs below, ending a few seconds after them.
  WINEPREFIX="$prefix" wineserver -p5
  "$wine_run" "$prefix" "$add_root" "$(arg_path "$ca/test-ca.pem")" || exit 1
fi

python3 "$here/http_peer.py" --ports "$work/ports" --cert "$ca/localhost.pem" \
  --key "$ca/localhost.key" &
pids+=($!)
peer=$!
for _ in $(seq 1 600); do
  [ -s "$work/ports" ] && break
  kill -0 "$peer" 2>/dev/null || { echo "the peer did not start" >&2; exit 1; }
  sleep 0.1
done
plain=$(awk '$1 == "plain" {print $2}' "$work/ports")
tls=$(awk '$1 == "tls" {print $2}' "$work/ports")
wait_for_port 127.0.0.1 "$plain" "$peer" && wait_for_port ::1 "$plain" "$peer" || exit 1

echo "tolvaget over TLS: the test CA's servers" >"$work/www/file.txt"
# start_s_server CERT PORT: in this shell, so that its end is ours to make.
start_s_server() {
  (cd "$work/www" && exec openssl s_server -quiet -accept "$2" -naccept 20 -WWW \
    -cert "$ca/$1.pem" -key "$ca/$1.key" >/dev/null 2>&1) &
  pids+=($!)
  wait_for_port 127.0.0.1 "$2" $! || exit 1
}
good=$(free_port)
start_s_server localhost "$good"
other=$(free_port)
start_s_server other "$other"
rogue=$(free_port)
start_s_server rogue "$rogue"

hits() { python3 -c "
import urllib.request
print(urllib.request.urlopen('http://127.0.0.1:$plain/hits$1').read().decode())"; }

h4=http://127.0.0.1:$plain
h6=http://[::1]:$plain
crlf='\r\n'

# The exact request, on both address families and by name.
expect_body echo4 "GET /echo HTTP/1.1${crlf}Host: 127.0.0.1${crlf}${crlf}" "$h4/echo"
expect_body echo6 "GET /echo?q=1 HTTP/1.1${crlf}Host: [::1]${crlf}${crlf}" "$h6/echo?q=1"
expect_body echo-name "GET / HTTP/1.1${crlf}Host: localhost${crlf}${crlf}" \
  "http://localhost:$plain"
# Basic authentication from the user information, password percent-decoded.
expect_body auth \
  "GET /echo HTTP/1.1${crlf}Host: 127.0.0.1${crlf}Authorization: Basic dXNlcjpwYSBzcw==${crlf}${crlf}" \
  "http://user:pa%20ss@127.0.0.1:$plain/echo"
expect_body plain 'hello world\n' "$h4/plain"
expect_body chunked 'hello, world' "$h6/chunked"
expect_body relative "resolved /a/b/c?x=1" "$h4/a/d/e"
expect_body absolute4 'hello world\n' "$h4/absolute"
expect_body absolute6 'hello world\n' "$h6/absolute"
# A cookie set with a redirect goes on to the same server only, as the pair.
expect_body cookie \
  "GET /echo HTTP/1.1${crlf}Host: [::1]${crlf}Cookie: sid=abc123${crlf}${crlf}" "$h6/cookie"
expect_body elsewhere "GET /echo HTTP/1.1${crlf}Host: localhost${crlf}${crlf}" \
  "http://user:secret@127.0.0.1:$plain/elsewhere"
# X-Content-Length is not Content-Length: read until the orderly close.
expect_body noclen 'until the close\n' "$h4/noclen"
expect_body include "HTTP/1.1 200 OK${crlf}Content-Length: 12${crlf}${crlf}hello world\n" \
  "$h4/plain" --include-headers
expect_body head "HTTP/1.1 200 OK${crlf}Content-Length: 12${crlf}${crlf}" "$h4/plain" --head \
  --include-headers
expect_body proxy \
  "GET http://download.invalid/echo HTTP/1.1${crlf}Host: download.invalid${crlf}${crlf}" \
  "http://download.invalid/echo" --proxy "127.0.0.1:$plain"

python3 -c "
import sys
sys.stdout.buffer.write((bytes(range(256)) * 256 * 48)[:3000001])" >"$work/big.expected"
fetch big "$h4/big?size=3000001"
cmp -s "$work/big" "$work/big.expected" || fail "big: body differs (exit $status)"

expect_failure short "$h4/short"
expect_failure chunked-cut "$h4/chunked-cut"
# Wine 8 reports a reset after data as an orderly end of stream (recv gives
# 0 and SO_ERROR stays 0), so only the native run can tell the two apart.
[ -z "$wine_run" ] && expect_failure reset "$h4/noclen-reset"
expect_failure missing "$h4/missing"
expect_failure x200 "$h4/x200"
expect_failure empty "$h4/empty"
expect_failure flood "$h4/flood"
expect_failure bad-location "$h4/bad-location"
expect_failure no-server "http://127.0.0.1:$(free_port)/x"
expect_failure bad-port "http://127.0.0.1:99999/x"
before=$(hits /loop)
expect_failure loop "$h6/loop"
asked=$(($(hits /loop) - before))
[ "$asked" -eq 33 ] || fail "loop: asked $asked times, expected 33"

# TLS: the scripted server, with SNI and the exact request.
expect_body tls-auth \
  "GET /echo HTTP/1.1${crlf}Host: localhost${crlf}Authorization: Basic dXNlcjpwYSBzcw==${crlf}${crlf}" \
  "https://user:pa%20ss@localhost:$tls/echo"
expect_body tls-sni "localhost" "https://localhost:$tls/sni"
expect_failure tls-to-http "https://localhost:$tls/to-http"
# An https address through a proxy: a tunnel, TLS to the server itself.
expect_body tls-proxy "GET /echo HTTP/1.1${crlf}Host: localhost${crlf}${crlf}" \
  "https://localhost:$tls/echo" --proxy "127.0.0.1:$plain"
[ "$(hits /CONNECT)" -ge 1 ] || fail "tls-proxy: no tunnel was asked for"
# openssl s_server: the test CA accepted, a wrong name or another CA refused.
expect_body s-server 'tolvaget over TLS: the test CA'"'"'s servers\n' \
  "https://localhost:$good/file.txt"
expect_failure wrong-name "https://localhost:$other/file.txt"
expect_failure unknown-ca "https://localhost:$rogue/file.txt"
expect_failure ip-not-named "https://127.0.0.1:$good/file.txt"

# Standard output without -o.
out=$(run_tolvaget "$h4/plain" 2>/dev/null)
[ "$out" = "hello world" ] || fail "stdout: got '$out'"

if [ -z "$wine_run" ] && [ -n "$(ls -A "$work/tmp")" ]; then
  fail "temporary files left: $(ls "$work/tmp")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
