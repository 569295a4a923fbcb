#!/usr/bin/env bash
# A private PostgreSQL 15 cluster for tests and benchmarks: its own data
# folder, a unix socket in that folder and a loopback TCP port, password
# (SCRAM) logins over TCP. Nothing of the machine's own clusters is used.
#
#   pg-cluster.sh start DIR PORT   initialises DIR on first use and starts it;
#                                  writes DIR/uri (the server's URI for
#                                  velor --db), DIR/pgpass (its login) and
#                                  DIR/ca.crt (the authority of its TLS
#                                  certificate, for sslrootcert)
#   pg-cluster.sh stop DIR         stops it (no error when it is not running)
#
# The login is the superuser "velor_admin" with a random password kept only
# in DIR/pgpass (mode 600), for libpq's PGPASSFILE. Run as root, the server
# runs as the "postgres" system user, as the server refuses to run as root;
# its data folder and socket then live in a folder of its own under /tmp
# named after DIR, since DIR's parents may be closed to that user.
#
# The server takes TLS as well as plain connections: at every start a
# private authority is made anew and signs the server's certificate for the
# names localhost and 127.0.0.1; the authority's key is thrown away at once,
# so nothing else is ever signed by it.
set -euo pipefail
cmd=${1:?usage: pg-cluster.sh start DIR PORT | stop DIR}
dir=${2:?usage: pg-cluster.sh start DIR PORT | stop DIR}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -x "$bin/pg_ctl" ] || { echo "pg-cluster: PostgreSQL server binaries not found (apt-get install postgresql-15)" >&2; exit 1; }

dir=$(mkdir -p "$dir" && cd "$dir" && pwd)
if [ "$(id -u)" = 0 ]; then
  run="/tmp/velor-pg-$(printf %s "$dir" | md5sum | cut -c1-16)"
  mkdir -p "$run"
  chown postgres: "$run"
  chmod 700 "$run"
else
  run=$dir
fi

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case $cmd in
start)
  port=${3:?usage: pg-cluster.sh start DIR PORT}
  # A data folder whose login file is gone (a build folder made anew) is
  # made anew too: its password is known to nobody.
  if [ -d "$run/data" ] && [ ! -f "$dir/pgpass" ]; then
    as_owner "$bin/pg_ctl" -D "$run/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$run/data"
  fi
  if [ ! -f "$run/data/PG_VERSION" ]; then
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$password" > "$run/.initpw"
    if [ "$(id -u)" = 0 ]; then chown postgres: "$run/.initpw"; fi
    as_owner "$bin/initdb" -D "$run/data" -U velor_admin --pwfile="$run/.initpw" \
      --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    rm -f "$run/.initpw"
    umask 077
    printf '127.0.0.1:%s:*:velor_admin:%s\n' "$port" "$password" > "$dir/pgpass"
    umask 022
  fi
  tls=$(mktemp -d)
  (
    cd "$tls"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 30 \
      -subj "/CN=Velor test authority" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=localhost" 2>/dev/null
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' > server.ext
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 30 \
      -extfile server.ext 2>/dev/null
  ) || { rm -rf "$tls"; echo "pg-cluster: could not make the TLS certificate (openssl)" >&2; exit 1; }
  install -m 600 "$tls/server.key" "$run/server.key"
  install -m 644 "$tls/server.crt" "$run/server.crt"
  install -m 644 "$tls/ca.crt" "$dir/ca.crt"
  if [ "$(id -u)" = 0 ]; then chown postgres: "$run/server.key" "$run/server.crt"; fi
  rm -rf "$tls"
  # A server left running by an interrupted run is stopped first.
  if as_owner "$bin/pg_ctl" -D "$run/data" status >/dev/null 2>&1; then
    as_owner "$bin/pg_ctl" -D "$run/data" -m fast -w stop >/dev/null
  fi
  as_owner "$bin/pg_ctl" -D "$run/data" -l "$run/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$run -c fsync=off -c max_connections=200 -c ssl=on -c ssl_cert_file=$run/server.crt -c ssl_key_file=$run/server.key" \
    start >/dev/null || { cat "$run/server.log" >&2; exit 1; }
  printf 'postgresql://velor_admin@127.0.0.1:%s/postgres\n' "$port" > "$dir/uri"
  echo "pg-cluster: running on 127.0.0.1:$port ($run)"
  ;;
stop)
  [ -d "$run/data" ] || exit 0
  as_owner "$bin/pg_ctl" -D "$run/data" status >/dev/null 2>&1 || exit 0
  as_owner "$bin/pg_ctl" -D "$run/data" -m fast -w stop >/dev/null
  echo "pg-cluster: stopped ($run)"
  ;;
*)
  echo "usage: pg-cluster.sh start DIR PORT | stop DIR" >&2
  exit 2
  ;;
esac
