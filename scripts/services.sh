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

start_mariadb() {
  if ! command -v mariadbd >/dev/null || ! command -v mariadb-install-db >/dev/null; then
    echo "test services: no MariaDB server installed; the certifier database tests will be skipped"
    return 0
  fi
  local dir="$SERVICES_DIR/mariadb"
  mkdir -p "$dir"
  local port
  port=$(free_port 33060 33159)
  # Throw-away settings: nothing here is durable, so the engine need not wait for the disk.
  local opts=(--no-defaults --datadir="$dir/data" --user="$(id -un)" --innodb-flush-method=nosync
              --innodb-flush-log-at-trx-commit=0 --innodb-buffer-pool-size=64M --innodb-log-file-size=8M)
  if ! mariadb-install-db "${opts[@]}" --auth-root-authentication-method=normal --skip-test-db \
    >"$dir/install.log" 2>&1; then
    echo "test services: MariaDB data folder not made (see $dir/install.log); its tests will be skipped" >&2
    return 0
  fi
  mariadbd "${opts[@]}" --bind-address=127.0.0.1 --port="$port" --socket="$dir/socket" \
    --pid-file="$dir/mariadbd.pid" --skip-name-resolve --log-error="$dir/server.log" >/dev/null 2>&1 &
  MARIADB_PID=$!
  local i
  for i in $(seq 1 100); do
    if [ -S "$dir/socket" ] && (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then break; fi
    sleep 0.1
  done
  if ! [ -S "$dir/socket" ]; then
    echo "test services: MariaDB did not start; the certifier database tests will be skipped" >&2
    tail -5 "$dir/server.log" >&2 2>/dev/null || true
    return 0
  fi
  # Only the socket inside the private services folder admits root; the tests get a user of their own
  # with a password made up for this run.
  local password
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  if ! mariadb --no-defaults --socket="$dir/socket" -uroot <<SQL
DELETE FROM mysql.global_priv WHERE User = 'root' AND Host <> 'localhost';
FLUSH PRIVILEGES;
CREATE USER 'telva'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'telva'@'127.0.0.1';
SQL
  then
    echo "test services: MariaDB test user not made; its tests will be skipped" >&2
    return 0
  fi
  export TELVA_TEST_MYSQL_HOST=127.0.0.1
  export TELVA_TEST_MYSQL_PORT=$port
  export TELVA_TEST_MYSQL_USER=telva
  export TELVA_TEST_MYSQL_PASSWORD=$password
  echo "test services: MariaDB server on 127.0.0.1:$port"
}

# Stops one server: a termination request first, then, if it is still there after a few seconds (the
# Firebird server has been seen to ignore the first one), a kill that cannot be ignored.
stop_pid() {
  local pid=$1 i
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

stop_services() {
  stop_pid "${FIREBIRD_PID:-}"
  stop_pid "${MARIADB_PID:-}"
  [ -z "$SERVICES_DIR" ] || rm -rf "$SERVICES_DIR"
}

start_services() {
  SERVICES_DIR=$(mktemp -d /tmp/telva-services.XXXXXX)
  trap stop_services EXIT
  start_firebird
  start_mariadb
}
