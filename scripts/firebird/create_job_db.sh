#!/usr/bin/env bash
# Creates a job database from the fixtures: create_job_db.sh PATH [ravix|bexo|leer]
# The path is opened by the embedded engine; the file must not exist yet.
set -euo pipefail
DB=${1:?usage: create_job_db.sh PATH [ravix|bexo|leer]}
SEED=${2:-ravix}
FIXTURES="$(cd "$(dirname "$0")/../../tests/fixtures" && pwd)"
if [ -e "$DB" ]; then
  echo "$DB exists already" >&2
  exit 1
fi
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-${TMPDIR:-/tmp}/kva_firebird/lock}
export FIREBIRD_TMP=${FIREBIRD_TMP:-${TMPDIR:-/tmp}/kva_firebird/tmp}
mkdir -p "$FIREBIRD_LOCK" "$FIREBIRD_TMP"
{
  echo "SET SQL DIALECT 1;"
  echo "SET NAMES UTF8;"
  echo "CREATE DATABASE '$DB' USER 'SYSDBA' DEFAULT CHARACTER SET WIN1252;"
  echo "INPUT '$FIXTURES/job_schema.sql';"
  case "$SEED" in
    ravix) echo "INPUT '$FIXTURES/seed_ravix.sql';" ;;
    bexo) echo "INPUT '$FIXTURES/seed_bexo.sql';" ;;
    leer) ;;
    *) echo "unknown seed $SEED" >&2; exit 1 ;;
  esac
  echo "COMMIT;"
} | isql-fb -q -b
