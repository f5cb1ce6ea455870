#!/usr/bin/env bash
# Private PostgreSQL for the tests: "start" prints the folder and the connection string,
# "stop <folder>" stops it and removes the folder. Listens on 127.0.0.1 only, on a free port,
# with trust for 127.0.0.1 only.
set -euo pipefail

cmd=${1:-}
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

runas() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  [ -n "$PGBIN" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
  if [ "$(id -u)" = 0 ] && ! id postgres >/dev/null 2>&1; then
    useradd --system --home-dir /var/lib/postgresql --shell /bin/false postgres
  fi
  dir=$(mktemp -d /tmp/varodan-pg.XXXXXX)
  [ "$(id -u)" = 0 ] && chown postgres "$dir"
  runas "$PGBIN/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  printf 'host all all 127.0.0.1/32 trust\n' > "$dir/pg_hba.conf"
  [ "$(id -u)" = 0 ] && chown postgres "$dir/pg_hba.conf"
  for attempt in $(seq 1 20); do
    port=$(( 20000 + (RANDOM % 20000) ))
    if runas "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
         -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c hba_file=$dir/pg_hba.conf -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
         start >/dev/null 2>&1; then
      echo "$dir"
      echo "host=127.0.0.1 port=$port user=postgres dbname=postgres"
      exit 0
    fi
  done
  cat "$dir/server.log" >&2 || true
  exit 1
  ;;
stop)
  dir=${2:?folder}
  runas "$PGBIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start | stop <folder>" >&2; exit 2 ;;
esac
