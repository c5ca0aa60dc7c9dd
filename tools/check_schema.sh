#!/usr/bin/env bash
# Creates a scratch database from resources/schema.sql and the shipped rows of
# resources/dados/*.sql with Firebird's isql (embedded engine, no server needed),
# reads its system tables back and compares them with
#   tests/core/schema_expected.tsv          (every column of every table)
#   tests/core/schema_objects_expected.tsv  (generators, procedure, triggers, keys, indexes)
# Prints the differences ("-" expected only, "+" database only) and exits 1 when
# there are any. Usage: tools/check_schema.sh [--keep]   (--keep leaves the scratch folder)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ISQL="${ISQL:-$(command -v isql-fb || command -v isql || true)}"
[ -n "$ISQL" ] || { echo "check_schema: isql-fb not found (package firebird3.0-utils)" >&2; exit 2; }

WORK="$(mktemp -d /tmp/check_schema.XXXXXX)"
if [ "${1:-}" != "--keep" ]; then trap 'rm -rf "$WORK"' EXIT; else echo "scratch folder: $WORK"; fi
DB="$WORK/schema.fdb"
USER_OPT=(-user SYSDBA)

# isql must read the script from a file (-i): piped input drops bytes that are not
# valid in the terminal's encoding, and the script's texts are cp1252.
{
  printf "CREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 4096 DEFAULT CHARACTER SET NONE;\n" "$DB"
  cat "$ROOT/resources/schema.sql"
  for f in "$ROOT"/resources/dados/*.sql; do printf '\n'; cat "$f"; done
} > "$WORK/build.sql"
if ! "$ISQL" -q -bail -i "$WORK/build.sql" > "$WORK/build.log" 2>&1; then
  echo "check_schema: building the database failed:" >&2
  cat "$WORK/build.log" >&2
  exit 1
fi

# Runs a query file against the scratch database; prints one trimmed, non-empty
# line per row, converted from the database's cp1252 bytes to UTF-8.
query() {
  { printf "CONNECT '%s';\nSET HEADING OFF;\n" "$DB"; cat; } > "$WORK/q.sql"
  "$ISQL" -q "${USER_OPT[@]}" -i "$WORK/q.sql" | sed -e 's/ *$//' -e '/^$/d' | iconv -f CP1252 -t UTF-8
}

TAB="ASCII_CHAR(9)"

query > "$WORK/columns.actual" <<SQL
SELECT TRIM(RF.RDB\$RELATION_NAME) || $TAB || TRIM(RF.RDB\$FIELD_NAME) || $TAB ||
       CASE F.RDB\$FIELD_TYPE
         WHEN 7 THEN CASE COALESCE(F.RDB\$FIELD_SUB_TYPE, 0) WHEN 0 THEN 'SMALLINT'
              WHEN 1 THEN 'NUMERIC(' || F.RDB\$FIELD_PRECISION || ',' || (-F.RDB\$FIELD_SCALE) || ')'
              ELSE 'DECIMAL(' || F.RDB\$FIELD_PRECISION || ',' || (-F.RDB\$FIELD_SCALE) || ')' END
         WHEN 8 THEN CASE COALESCE(F.RDB\$FIELD_SUB_TYPE, 0) WHEN 0 THEN 'INTEGER'
              WHEN 1 THEN 'NUMERIC(' || F.RDB\$FIELD_PRECISION || ',' || (-F.RDB\$FIELD_SCALE) || ')'
              ELSE 'DECIMAL(' || F.RDB\$FIELD_PRECISION || ',' || (-F.RDB\$FIELD_SCALE) || ')' END
         WHEN 16 THEN CASE COALESCE(F.RDB\$FIELD_SUB_TYPE, 0) WHEN 0 THEN 'BIGINT'
              WHEN 1 THEN 'NUMERIC(' || F.RDB\$FIELD_PRECISION || ',' || (-F.RDB\$FIELD_SCALE) || ')'
              ELSE 'DECIMAL(' || F.RDB\$FIELD_PRECISION || ',' || (-F.RDB\$FIELD_SCALE) || ')' END
         WHEN 10 THEN 'FLOAT'
         WHEN 27 THEN 'DOUBLE PRECISION'
         WHEN 12 THEN 'DATE'
         WHEN 13 THEN 'TIME'
         WHEN 35 THEN 'TIMESTAMP'
         WHEN 14 THEN 'CHAR(' || COALESCE(F.RDB\$CHARACTER_LENGTH, F.RDB\$FIELD_LENGTH) || ')'
         WHEN 37 THEN 'VARCHAR(' || COALESCE(F.RDB\$CHARACTER_LENGTH, F.RDB\$FIELD_LENGTH) || ')'
         WHEN 261 THEN 'BLOB SUB_TYPE ' || CASE COALESCE(F.RDB\$FIELD_SUB_TYPE, 0)
              WHEN 0 THEN 'BINARY' WHEN 1 THEN 'TEXT' ELSE F.RDB\$FIELD_SUB_TYPE END
         ELSE 'TYPE ' || F.RDB\$FIELD_TYPE END || $TAB ||
       CASE WHEN COALESCE(RF.RDB\$NULL_FLAG, F.RDB\$NULL_FLAG, 0) = 1 THEN 'N' ELSE 'Y' END || $TAB ||
       COALESCE(CAST(RF.RDB\$DEFAULT_SOURCE AS VARCHAR(1000)), '') || $TAB ||
       RF.RDB\$FIELD_POSITION
  FROM RDB\$RELATION_FIELDS RF
  JOIN RDB\$RELATIONS R ON R.RDB\$RELATION_NAME = RF.RDB\$RELATION_NAME
  JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = RF.RDB\$FIELD_SOURCE
 WHERE COALESCE(R.RDB\$SYSTEM_FLAG, 0) = 0 AND R.RDB\$VIEW_BLR IS NULL;
SQL
# The stored default source reads "DEFAULT <value>"; the expected file holds the value.
sed -i -E 's/\t[Dd][Ee][Ff][Aa][Uu][Ll][Tt][[:space:]]+/\t/' "$WORK/columns.actual"

# Objects. Key and index columns come one row per segment ("@" rows) and are
# joined in segment order below.
query > "$WORK/objects.raw" <<SQL
SELECT 'generator' || $TAB || TRIM(RDB\$GENERATOR_NAME) || $TAB || $TAB || $TAB || $TAB || $TAB
  FROM RDB\$GENERATORS WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0;
SELECT 'procedure' || $TAB || TRIM(RDB\$PROCEDURE_NAME) || $TAB || $TAB || $TAB || $TAB || $TAB
  FROM RDB\$PROCEDURES WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0;
SELECT 'trigger' || $TAB || TRIM(T.RDB\$TRIGGER_NAME) || $TAB || TRIM(COALESCE(T.RDB\$RELATION_NAME, '')) || $TAB ||
       COALESCE((SELECT CAST(LIST(DISTINCT TRIM(D.RDB\$FIELD_NAME), ',') AS VARCHAR(500)) FROM RDB\$DEPENDENCIES D
                  WHERE D.RDB\$DEPENDENT_NAME = T.RDB\$TRIGGER_NAME AND D.RDB\$DEPENDED_ON_TYPE = 0
                    AND D.RDB\$FIELD_NAME IS NOT NULL), '') || $TAB ||
       COALESCE((SELECT CAST(LIST(DISTINCT TRIM(D.RDB\$DEPENDED_ON_NAME), ',') AS VARCHAR(500)) FROM RDB\$DEPENDENCIES D
                  WHERE D.RDB\$DEPENDENT_NAME = T.RDB\$TRIGGER_NAME AND D.RDB\$DEPENDED_ON_TYPE = 14), '') || $TAB || $TAB ||
       CASE T.RDB\$TRIGGER_TYPE WHEN 1 THEN 'BEFORE INSERT' WHEN 2 THEN 'AFTER INSERT' WHEN 3 THEN 'BEFORE UPDATE'
            WHEN 4 THEN 'AFTER UPDATE' WHEN 5 THEN 'BEFORE DELETE' WHEN 6 THEN 'AFTER DELETE'
            ELSE 'TYPE ' || T.RDB\$TRIGGER_TYPE END ||
       ',POSITION ' || COALESCE(T.RDB\$TRIGGER_SEQUENCE, 0) ||
       CASE WHEN COALESCE(T.RDB\$TRIGGER_INACTIVE, 0) = 1 THEN ',INACTIVE' ELSE ',ACTIVE' END
  FROM RDB\$TRIGGERS T WHERE COALESCE(T.RDB\$SYSTEM_FLAG, 0) = 0;
SELECT '@' || $TAB ||
       CASE C.RDB\$CONSTRAINT_TYPE WHEN 'PRIMARY KEY' THEN 'primary_key' WHEN 'UNIQUE' THEN 'unique' ELSE 'foreign_key' END || $TAB ||
       TRIM(C.RDB\$CONSTRAINT_NAME) || $TAB || TRIM(C.RDB\$RELATION_NAME) || $TAB ||
       COALESCE(TRIM(RC.RDB\$RELATION_NAME), '') || $TAB || $TAB || S.RDB\$FIELD_POSITION || $TAB ||
       TRIM(S.RDB\$FIELD_NAME) || $TAB || COALESCE(TRIM(RS.RDB\$FIELD_NAME), '')
  FROM RDB\$RELATION_CONSTRAINTS C
  JOIN RDB\$RELATIONS R ON R.RDB\$RELATION_NAME = C.RDB\$RELATION_NAME AND COALESCE(R.RDB\$SYSTEM_FLAG, 0) = 0
  JOIN RDB\$INDEX_SEGMENTS S ON S.RDB\$INDEX_NAME = C.RDB\$INDEX_NAME
  LEFT JOIN RDB\$REF_CONSTRAINTS F ON F.RDB\$CONSTRAINT_NAME = C.RDB\$CONSTRAINT_NAME
  LEFT JOIN RDB\$RELATION_CONSTRAINTS RC ON RC.RDB\$CONSTRAINT_NAME = F.RDB\$CONST_NAME_UQ
  LEFT JOIN RDB\$INDEX_SEGMENTS RS ON RS.RDB\$INDEX_NAME = RC.RDB\$INDEX_NAME AND RS.RDB\$FIELD_POSITION = S.RDB\$FIELD_POSITION
 WHERE C.RDB\$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY');
SELECT '@' || $TAB || 'index' || $TAB || TRIM(I.RDB\$INDEX_NAME) || $TAB || TRIM(I.RDB\$RELATION_NAME) || $TAB || $TAB ||
       TRIM(CASE WHEN COALESCE(I.RDB\$UNIQUE_FLAG, 0) = 1 THEN 'UNIQUE ' ELSE '' END ||
            CASE WHEN COALESCE(I.RDB\$INDEX_TYPE, 0) = 1 THEN 'DESCENDING' ELSE '' END) || $TAB ||
       S.RDB\$FIELD_POSITION || $TAB || TRIM(S.RDB\$FIELD_NAME) || $TAB
  FROM RDB\$INDICES I
  JOIN RDB\$INDEX_SEGMENTS S ON S.RDB\$INDEX_NAME = I.RDB\$INDEX_NAME
 WHERE COALESCE(I.RDB\$SYSTEM_FLAG, 0) = 0
   AND NOT EXISTS (SELECT 1 FROM RDB\$RELATION_CONSTRAINTS C WHERE C.RDB\$INDEX_NAME = I.RDB\$INDEX_NAME);
SQL

{
  grep -v '^@' "$WORK/objects.raw" || true
  # "@" rows: kind, name, table, referenced table, flags, position, column, referenced column.
  grep '^@' "$WORK/objects.raw" | sort -t$'\t' -k2,3 -k7,7n | awk -F'\t' -v OFS='\t' '
    function flush() {
      if (key == "") return
      # Constraints the schema leaves unnamed carry Firebird'"'"'s INTEG_ names.
      if (k == "primary_key" && n ~ /^INTEG_/) n = ""
      print k, n, t, cols, rt, rcols, fl
    }
    { id = $2 SUBSEP $3
      if (id != key) { flush(); key = id; k = $2; n = $3; t = $4; rt = $5; fl = $6; cols = $8; rcols = $9 }
      else { cols = cols "," $8; if ($9 != "") rcols = rcols "," $9 } }
    END { flush() }'
} > "$WORK/objects.actual"

# Behaviour the tables above cannot show.
# 1. A COLETA row inserted with its required columns only takes the defaults, and the
#    two 'Não' defaults arrive as three bytes with 227 (0xE3, cp1252 'ã') in the middle.
# 2. ATUALIZA_GENS yields one statement per generator-fed trigger, LISTA_FUNDOS (no
#    primary key) included, each with the highest key of its table.
query > "$WORK/behaviour.actual" <<SQL
INSERT INTO PROPRIETARIOS (NOME_PRO, CPF_CGC) VALUES ('P', '000.000.000-00');
INSERT INTO PROPRIEDADES (RAZAO_SOCIAL) VALUES ('F');
INSERT INTO COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO)
  SELECT CURRENT_DATE, MAX(P.COD_PROPRIEDADE), MAX(T.COD_PROPRIETARIO) FROM PROPRIEDADES P, PROPRIETARIOS T;
INSERT INTO LISTA_FUNDOS (UTILIZACOES) VALUES (0);
INSERT INTO LISTA_FUNDOS (FUNDO_ID, UTILIZACOES) VALUES (7, 0);
SELECT 'coleta' || $TAB || '[' || STATUS || ']' || $TAB || P_SEXO || $TAB || P_HILTON_IDENTIFICADO || $TAB ||
       P_CARGAS_TAMANHO || $TAB || PESOTOTAL || $TAB ||
       OCTET_LENGTH(ALERTA_SEM_FILTRO) || ':' || ASCII_VAL(SUBSTRING(ALERTA_SEM_FILTRO FROM 2 FOR 1)) || $TAB ||
       OCTET_LENGTH(ALERTA_NAO_ENCONTRADO) || ':' || ASCII_VAL(SUBSTRING(ALERTA_NAO_ENCONTRADO FROM 2 FOR 1)) || $TAB ||
       IIF(DATA_HORA IS NULL, 'no time', 'time')
  FROM COLETA;
SELECT 'gens' || $TAB || RESULT FROM ATUALIZA_GENS
 WHERE RESULT CONTAINING 'GEN_LISTA_FUNDOS_ID' OR RESULT CONTAINING 'LISTA_RACA_ID_G ';
SELECT 'gens_total' || $TAB || COUNT(*) FROM ATUALIZA_GENS;
ROLLBACK;
SQL
cat > "$WORK/behaviour.expected" <<EXPECTED
coleta	[A                   ]	Indiferente	10	0	0	3:227	3:227	time
gens	ALTER SEQUENCE GEN_LISTA_FUNDOS_ID RESTART WITH 7;
gens	ALTER SEQUENCE LISTA_RACA_ID_G RESTART WITH $(grep -c '^INSERT' "$ROOT/resources/dados/lista_raca.sql");
gens_total	$(grep -c '^trigger' "$ROOT/tests/core/schema_objects_expected.tsv")
EXPECTED
if diff "$WORK/behaviour.expected" "$WORK/behaviour.actual" > "$WORK/diff.out"; then
  echo "behaviour: no differences"
else
  echo "behaviour: differences:"
  grep -E '^[<>]' "$WORK/diff.out" | sed -e 's/^</  -/' -e 's/^>/  +/'
  behaviour_failed=1
fi

status=${behaviour_failed:-0}
compare() {   # compare <label> <expected tsv> <actual rows>
  local label="$1" expected="$2" actual="$3"
  tail -n +2 "$expected" | LC_ALL=C sort > "$WORK/exp.sorted"
  LC_ALL=C sort "$actual" > "$WORK/act.sorted"
  if diff "$WORK/exp.sorted" "$WORK/act.sorted" > "$WORK/diff.out"; then
    echo "$label: no differences ($(wc -l < "$WORK/act.sorted") rows)"
  else
    echo "$label: differences:"
    grep -E '^[<>]' "$WORK/diff.out" | sed -e 's/^</  -/' -e 's/^>/  +/'
    status=1
  fi
}
compare "columns" "$ROOT/tests/core/schema_expected.tsv" "$WORK/columns.actual"
compare "objects" "$ROOT/tests/core/schema_objects_expected.tsv" "$WORK/objects.actual"

# Totals, for reading against the schema's description.
printf 'tables %s, generators %s, triggers %s, procedures %s, indexes %s, primary keys %s, foreign keys %s, unique constraints %s\n' \
  "$(cut -f1 "$WORK/columns.actual" | sort -u | wc -l)" \
  "$(grep -c '^generator' "$WORK/objects.actual")" "$(grep -c '^trigger' "$WORK/objects.actual")" \
  "$(grep -c '^procedure' "$WORK/objects.actual")" "$(grep -c '^index' "$WORK/objects.actual")" \
  "$(grep -c '^primary_key' "$WORK/objects.actual")" "$(grep -c '^foreign_key' "$WORK/objects.actual")" \
  "$(grep -c '^unique' "$WORK/objects.actual")"
exit $status
