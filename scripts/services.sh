# Services the tests need, started on loopback with throw-away settings and stopped on exit.
# Sourced by scripts/test.

SERVICES_DIR=""

free_port() {
  local p
  # Random order: several test runs on one machine must not race for the same first free port.
  for p in $(shuf -i "$1-$2"); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/"$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

start_firebird() {
  local dir="$SERVICES_DIR/firebird"
  mkdir -p "$dir"
  local port
  port=$(free_port 30500 30599)
  cp /var/lib/firebird/3.0/system/security3.fdb "$dir/"
  cp /etc/firebird/3.0/plugins.conf /etc/firebird/3.0/databases.conf /etc/firebird/3.0/fbintl.conf "$dir/" 2>/dev/null || true
  cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
IpcName = telva_test_$port
UdfAccess = None
CONF
  printf "create or alter user SYSDBA password 'masterkey';\ncommit;\n" |
    FIREBIRD="$dir" isql-fb -q -user SYSDBA "$dir/security3.fdb" >/dev/null
  FIREBIRD="$dir" /usr/sbin/firebird >"$dir/server.log" 2>&1 &
  FIREBIRD_PID=$!
  local i
  for i in $(seq 1 100); do
    if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then break; fi
    sleep 0.1
  done
  export TELVA_TEST_FB_HOST=127.0.0.1
  export TELVA_TEST_FB_PORT=$port
  export TELVA_TEST_FB_PASSWORD=masterkey
  echo "test services: Firebird server on 127.0.0.1:$port"
}

stop_services() {
  [ -z "${FIREBIRD_PID:-}" ] || kill "$FIREBIRD_PID" 2>/dev/null || true
  [ -z "${MARIADB_PID:-}" ] || kill "$MARIADB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -z "$SERVICES_DIR" ] || rm -rf "$SERVICES_DIR"
}

start_services() {
  SERVICES_DIR=$(mktemp -d /tmp/telva-services.XXXXXX)
  trap stop_services EXIT
  start_firebird
}
