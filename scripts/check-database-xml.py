#!/usr/bin/env python3
"""Checks the schema description xml/database.xml before the program meets it.

The program creates and alters its Firebird tables from this file at start-up,
so a fault in it (a misspelt type, a relation to a missing table, a column
named after an SQL keyword) only shows on a live database. This script finds
those faults statically:

  * the file is well-formed XML; the root's first child element is "database",
    its children are "table" elements and theirs are "column" elements;
  * names are plain ASCII identifiers that fit Firebird's 31-character limit
    (table names leave room for the "temp_" copy and the "_ai" trigger), are
    unique without regard to case, are no SQL keywords and are not one of the
    meta columns that the program adds itself;
  * every type attribute is written in the "dbtypes." notation with valid
    constructor arguments; enumeration defaults are among the choices;
    relations name a described table and existing display columns;
  * the first column can be sorted on and the first three columns can seed
    the default search method.

Usage:
  check-database-xml.py [FILE]            check FILE (default: xml/database.xml)
  check-database-xml.py --firebird [FILE] also create every table, trigger and
                                          relation index in a throw-away
                                          embedded Firebird database (needs isql)
  check-database-xml.py --self-test       run the checker on broken samples

Exit status 0 when the file passes, 1 when it does not, 2 on a usage error.
Standard library only.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# Columns every table gets from the program, ahead of the described ones.
META_COLUMNS = ("id", "version", "deleted", "mutex", "lockedby")

# Reserved words of Firebird 3 (a column or table with such a name breaks the
# generated SQL), together with the words that later Firebird versions reserve.
RESERVED_WORDS = frozenset("""
ADD ADMIN ALL ALTER AND ANY AS AT AVG BEGIN BETWEEN BIGINT BINARY BIT_LENGTH
BLOB BOOLEAN BOTH BY CASE CAST CHAR CHAR_LENGTH CHARACTER CHARACTER_LENGTH
CHECK CLOSE COLLATE COLUMN COMMIT CONNECT CONSTRAINT CORR COUNT COVAR_POP
COVAR_SAMP CREATE CROSS CURRENT CURRENT_CONNECTION CURRENT_DATE CURRENT_ROLE
CURRENT_TIME CURRENT_TIMESTAMP CURRENT_TRANSACTION CURRENT_USER CURSOR DATE DAY
DEC DECFLOAT DECIMAL DECLARE DEFAULT DELETE DELETING DETERMINISTIC DISCONNECT
DISTINCT DOUBLE DROP ELSE END ESCAPE EXECUTE EXISTS EXTERNAL EXTRACT FALSE
FETCH FILTER FLOAT FOR FOREIGN FROM FULL FUNCTION GDSCODE GLOBAL GRANT GROUP
HAVING HOUR IN INDEX INNER INSENSITIVE INSERT INSERTING INT INT128 INTEGER INTO
IS JOIN LATERAL LEADING LEFT LIKE LOCAL LOCALTIME LOCALTIMESTAMP LONG LOWER MAX
MAXIMUM_SEGMENT MERGE MIN MINUTE MONTH NATIONAL NATURAL NCHAR NO NOT NULL
NUMERIC OCTET_LENGTH OF OFFSET ON ONLY OPEN OR ORDER OUTER OVER PARAMETER PLAN
POSITION POST_EVENT PRECISION PRIMARY PROCEDURE PUBLICATION RDB$DB_KEY
RDB$ERROR RDB$GET_CONTEXT RDB$GET_TRANSACTION_CN RDB$RECORD_VERSION
RDB$ROLE_IN_USE RDB$SET_CONTEXT RDB$SYSTEM_PRIVILEGE REAL RECORD_VERSION
RECREATE RECURSIVE REFERENCES REGR_AVGX REGR_AVGY REGR_COUNT REGR_INTERCEPT
REGR_R2 REGR_SLOPE REGR_SXX REGR_SXY REGR_SYY RELEASE RESETTING RETURN
RETURNING_VALUES RETURNS REVOKE RIGHT ROLLBACK ROW ROW_COUNT ROWS SAVEPOINT
SCROLL SECOND SELECT SENSITIVE SET SIMILAR SMALLINT SOME SQLCODE SQLSTATE START
STDDEV_POP STDDEV_SAMP SUM TABLE THEN TIME TIMESTAMP TIMEZONE_HOUR
TIMEZONE_MINUTE TO TRAILING TRIGGER TRIM TRUE UNBIND UNION UNIQUE UNKNOWN
UPDATE UPDATING UPPER USER USING VALUE VALUES VAR_POP VAR_SAMP VARBINARY
VARCHAR VARIABLE VARYING VIEW WHEN WHERE WHILE WINDOW WITH WITHOUT YEAR
""".split())

# Keywords that Firebird 3 still accepts as names but that are easily
# reserved by a later server or misread in hand-written SQL; kept out too.
RISKY_WORDS = frozenset("""
ACTION AUTONOMOUS BLOCK CASCADE COMMENT DATA DESCRIPTOR DOMAIN ENGINE
EXCEPTION FIRST IDENTITY KEY LAST LEVEL LOCK NAMES OPTION PASSWORD PERCENT
RANK RESTART ROLE SECTION SEQUENCE SIZE SKIP SORT SOURCE TEXT TYPE WEEK
WEEKDAY YEARDAY
""".split())

IDENTIFIER = re.compile(r"[A-Za-z][A-Za-z0-9_]*\Z")
MAX_IDENTIFIER = 31
# "temp_" + table name must stay a valid identifier (table rebuilds), and so
# must table name + "_ai" (the change trigger).
MAX_TABLE_NAME = MAX_IDENTIFIER - len("temp_")
MAX_TABLES = 255
MAX_STRING = 255
MAX_MEMO = 2147483647
INT_MIN, INT_MAX = -2147483648, 2147483647

SHARED_INSTANCES = {
    "stringType": "StringType",
    "passType": "PassType",
    "memoType": "MemoType",
    "intType": "IntType",
    "dateType": "DateType",
    "currencyType": "CurrencyType",
    "boolType": "BoolType",
    "blobType": "BlobType",
}

SQL_TYPES = {
    "StringType": "TEXT",
    "PassType": "TEXT",
    "EnumType": "TEXT",
    "MemoType": "MEMO",
    "IntType": "integer",
    "DateType": "integer",
    "BoolType": "integer",
    "RelationType": "integer",
    "CurrencyType": "decimal(18,4)",
    "BlobType": "blob",
}


class TypeSyntaxError(ValueError):
    pass


class ColumnType:
    """A parsed column type: its class name and constructor arguments."""

    def __init__(self, kind, args):
        self.kind = kind
        self.args = args

    @property
    def sql_type(self):
        return SQL_TYPES[self.kind]


def _tokenize(text):
    """Splits a type expression into (kind, value) tokens."""
    tokens = []
    pos = 0
    while pos < len(text):
        ch = text[pos]
        if ch.isspace():
            pos += 1
        elif ch in "()[],.":
            tokens.append(("punct", ch))
            pos += 1
        elif ch in "'\"":
            quote = ch
            pos += 1
            value = []
            while True:
                if pos >= len(text):
                    raise TypeSyntaxError("unterminated text")
                ch = text[pos]
                if ch == "\\":
                    if pos + 1 >= len(text):
                        raise TypeSyntaxError("unterminated text")
                    value.append(text[pos + 1])
                    pos += 2
                elif ch == quote:
                    pos += 1
                    break
                else:
                    value.append(ch)
                    pos += 1
            tokens.append(("text", "".join(value)))
        elif ch == "-" or ch.isdigit():
            match = re.match(r"-?[0-9]+", text[pos:])
            if not match:
                raise TypeSyntaxError("misplaced '-'")
            tokens.append(("int", int(match.group())))
            pos += len(match.group())
        elif ch.isalpha() or ch == "_":
            match = re.match(r"[A-Za-z_][A-Za-z0-9_]*", text[pos:])
            tokens.append(("name", match.group()))
            pos += len(match.group())
        else:
            raise TypeSyntaxError("unexpected character %r" % ch)
    return tokens


def parse_type(text):
    """Parses the "dbtypes." notation of a column type.

    Raises TypeSyntaxError for anything outside the notation or with invalid
    constructor arguments."""
    tokens = _tokenize(text)
    if tokens[:2] != [("name", "dbtypes"), ("punct", ".")] or len(tokens) < 3 \
            or tokens[2][0] != "name":
        raise TypeSyntaxError("must start with 'dbtypes.' and a type name")
    name = tokens[2][1]
    rest = tokens[3:]
    if name in SHARED_INSTANCES:
        if rest:
            raise TypeSyntaxError("shared instance %s takes no arguments" % name)
        kind = SHARED_INSTANCES[name]
        defaults = {
            "StringType": [MAX_STRING],
            "PassType": [MAX_STRING],
            "MemoType": [MAX_MEMO],
            "IntType": [INT_MIN, INT_MAX],
        }
        return ColumnType(kind, defaults.get(kind, []))
    if name not in SQL_TYPES:
        raise TypeSyntaxError("unknown type %s" % name)
    if not rest or rest[0] != ("punct", "(") or rest[-1] != ("punct", ")"):
        raise TypeSyntaxError("%s needs its arguments in parentheses" % name)
    args = _parse_arguments(rest[1:-1])
    _check_arguments(name, args)
    return ColumnType(name, args)


def _parse_arguments(tokens):
    args = []
    pos = 0
    while pos < len(tokens):
        kind, value = tokens[pos]
        if kind in ("int", "text"):
            args.append(value)
            pos += 1
        elif (kind, value) == ("punct", "["):
            items = []
            pos += 1
            while pos < len(tokens) and tokens[pos] != ("punct", "]"):
                if tokens[pos][0] != "text":
                    raise TypeSyntaxError("a list holds only quoted texts")
                items.append(tokens[pos][1])
                pos += 1
                if pos < len(tokens) and tokens[pos] == ("punct", ","):
                    pos += 1
                    if pos < len(tokens) and tokens[pos] == ("punct", "]"):
                        raise TypeSyntaxError("trailing ',' in list")
                elif pos < len(tokens) and tokens[pos] != ("punct", "]"):
                    raise TypeSyntaxError("expected ',' or ']' in list")
            if pos >= len(tokens):
                raise TypeSyntaxError("unterminated list")
            args.append(items)
            pos += 1
        else:
            raise TypeSyntaxError("unexpected %r in arguments" % (value,))
        if pos < len(tokens):
            if tokens[pos] != ("punct", ","):
                raise TypeSyntaxError("expected ',' between arguments")
            pos += 1
            if pos >= len(tokens):
                raise TypeSyntaxError("trailing ',' in arguments")
    return args


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _check_arguments(kind, args):
    def expect(shape):
        if len(args) != len(shape) or not all(
                check(arg) for check, arg in zip(shape, args)):
            raise TypeSyntaxError("%s expects (%s)" % (kind, ", ".join(
                {_is_int: "integer", _is_text: "text",
                 _is_text_list: "list of texts"}[check] for check in shape)))

    if kind in ("StringType", "PassType"):
        expect([_is_int])
        if not 1 <= args[0] <= MAX_STRING:
            raise TypeSyntaxError("length of string should be in range [1, %d]"
                                  % MAX_STRING)
    elif kind == "MemoType":
        expect([_is_int])
        if not 1 <= args[0] <= MAX_MEMO:
            raise TypeSyntaxError("length of memo should be in range [1,%d]"
                                  % MAX_MEMO)
    elif kind == "IntType":
        expect([_is_int, _is_int])
        low, high = args
        if low > high:
            raise TypeSyntaxError("minValue > maxValue")
        if low < INT_MIN or high > INT_MAX:
            raise TypeSyntaxError("bounds must fit a 32-bit integer column")
    elif kind == "EnumType":
        expect([_is_text_list, _is_text])
        choices, default = args
        if not choices:
            raise TypeSyntaxError("an enumeration needs at least one choice")
        if len(set(choices)) != len(choices):
            raise TypeSyntaxError("duplicate choice in %r" % (choices,))
        for choice in choices:
            if len(choice.encode("utf-8")) > MAX_STRING:
                raise TypeSyntaxError("choice %r does not fit %d bytes"
                                      % (choice, MAX_STRING))
        if default not in choices:
            raise TypeSyntaxError("%s not in %r" % (default, choices))
    elif kind == "RelationType":
        expect([_is_text, _is_text_list])
        if not args[1]:
            raise TypeSyntaxError("a relation needs at least one display column")
    else:
        expect([])


def _is_text(value):
    return isinstance(value, str)


def _is_text_list(value):
    return isinstance(value, list)


def _name_problem(name, what, max_length):
    """The reason why name cannot serve as an SQL identifier, or None."""
    if not IDENTIFIER.match(name):
        return "%s %r is not a plain ASCII identifier" % (what, name)
    if len(name) > max_length:
        return "%s %r is longer than %d characters" % (what, name, max_length)
    if name.upper() in RESERVED_WORDS:
        return "%s %r is a reserved word in Firebird" % (what, name)
    if name.upper() in RISKY_WORDS:
        return "%s %r is an SQL keyword; choose another name" % (what, name)
    return None


def _strip_customer_requests(element):
    for child in list(element):
        if child.tag == "customerrequest":
            element.remove(child)
        else:
            _strip_customer_requests(child)


def _check_no_text(element, where, errors):
    if element.text and element.text.strip():
        errors.append("%s: unexpected text %r" % (where, element.text.strip()))
    for child in element:
        if child.tail and child.tail.strip():
            errors.append("%s: unexpected text %r" % (where, child.tail.strip()))


def check_tree(root):
    """Checks a parsed schema description; returns the list of faults found
    and the tables as (name, [(column, ColumnType), ...])."""
    errors = []
    _strip_customer_requests(root)
    children = list(root)
    if not children or children[0].tag != "database":
        return ["the first child element of the root must be 'database'"], []
    database = children[0]
    _check_no_text(database, "database", errors)

    tables = []          # (name, [(column name, ColumnType or None, extname)])
    table_keys = {}
    for table in database:
        where = "table %r" % table.get("name")
        if table.tag != "table":
            errors.append("%s: element <%s> should be <table>" % (where, table.tag))
        unknown = set(table.attrib) - {"name"}
        if unknown:
            errors.append("%s: unknown attribute(s) %s" % (where, sorted(unknown)))
        name = table.get("name", "")
        problem = _name_problem(name, "table name", MAX_TABLE_NAME)
        if problem:
            errors.append(problem)
        lowered = name.lower()
        if lowered.startswith(("vexa_", "temp_", "rdb$", "mon$")):
            errors.append("table name %r uses a prefix the program keeps for "
                          "its own tables" % name)
        if lowered in table_keys:
            errors.append("table name %r repeats %r" % (name, table_keys[lowered]))
        table_keys[lowered] = name
        _check_no_text(table, where, errors)

        columns = []
        column_keys = {}
        external_keys = {}
        for column in table:
            cname = column.get("name", "")
            cwhere = "%s.%s" % (name, cname)
            if column.tag != "column":
                errors.append("%s: element <%s> should be <column>"
                              % (cwhere, column.tag))
            if len(column):
                errors.append("%s: a column has no child elements" % cwhere)
            if column.text and column.text.strip():
                errors.append("%s: unexpected text %r" % (cwhere, column.text.strip()))
            unknown = set(column.attrib) - {"name", "type", "externalname"}
            if unknown:
                errors.append("%s: unknown attribute(s) %s" % (cwhere, sorted(unknown)))
            problem = _name_problem(cname, "column name", MAX_IDENTIFIER)
            if problem:
                errors.append("%s: %s" % (name, problem))
            if cname.lower() in META_COLUMNS:
                errors.append("%s: %r is a meta column that the program adds "
                              "itself" % (name, cname))
            if cname.lower() in column_keys:
                errors.append("%s: column name %r repeats %r"
                              % (name, cname, column_keys[cname.lower()]))
            column_keys[cname.lower()] = cname
            extname = (column.get("externalname") or "").strip()
            if extname:
                if extname.lower() in external_keys:
                    errors.append("%s: external name %r also names column %r"
                                  % (cwhere, extname, external_keys[extname.lower()]))
                external_keys[extname.lower()] = cname
            ctype = None
            if "type" not in column.attrib:
                errors.append("%s: no type attribute" % cwhere)
            else:
                try:
                    ctype = parse_type(column.get("type"))
                except TypeSyntaxError as error:
                    errors.append("%s: type %r: %s" % (cwhere, column.get("type"), error))
            columns.append((cname, ctype))

        if not columns:
            errors.append("%s: a table needs at least one column (its create "
                          "statement lists the described columns)" % where)
        else:
            first_name, first_type = columns[0]
            if first_type and first_type.kind in ("MemoType", "BlobType"):
                errors.append("%s.%s: the first column is the default sort column; "
                              "a %s cannot be sorted on"
                              % (name, first_name, first_type.kind))
            for cname, ctype in columns[:3]:
                if ctype and ctype.kind in ("BlobType", "BoolType", "EnumType"):
                    errors.append("%s.%s: a %s among the first three columns would "
                                  "seed the default search with a fixed value"
                                  % (name, cname, ctype.kind))
        tables.append((name, columns))

    if not tables:
        errors.append("the database element describes no table")
    if len(tables) > MAX_TABLES:
        errors.append("%d tables described; change-event codes allow at most %d"
                      % (len(tables), MAX_TABLES))

    described = {name: dict(columns) for name, columns in tables}
    for name, columns in tables:
        for cname, ctype in columns:
            if not ctype or ctype.kind != "RelationType":
                continue
            target, display = ctype.args
            if target not in described:
                errors.append("%s.%s: relation to %r, which is not described"
                              % (name, cname, target))
                continue
            for shown in display:
                if shown not in described[target]:
                    errors.append("%s.%s: display column %r does not exist in %s"
                                  % (name, cname, shown, target))
                elif described[target][shown] and \
                        described[target][shown].kind == "BlobType":
                    errors.append("%s.%s: display column %s.%s holds bytes"
                                  % (name, cname, target, shown))
    return errors, tables


def check_file(path):
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as error:
        return ["%s: %s" % (path, error)], []
    return check_tree(root)


def _create_statements(tables):
    """The statements that build the described tables, in the program's form."""
    meta = ("id integer not null primary key, version integer, deleted integer, "
            "mutex integer, lockedby STRING")
    lines = [
        "CREATE DOMAIN STRING AS VARCHAR(60) CHARACTER SET NONE;",
        "CREATE DOMAIN TEXT AS VARCHAR(%d) CHARACTER SET NONE;" % MAX_STRING,
        "CREATE DOMAIN MEMO AS BLOB SUB_TYPE TEXT CHARACTER SET NONE;",
        "COMMIT;",
    ]
    for name, columns in tables:
        described = ", ".join("%s %s" % (c, t.sql_type) for c, t in columns)
        for table in (name, "temp_" + name):
            lines.append("CREATE TABLE %s (%s, %s);" % (table, meta, described))
        lines.append("CREATE DESC INDEX %s_v ON %s (version);" % (name[:26], name))
        for number, (cname, ctype) in enumerate(columns):
            if ctype.kind == "RelationType":
                lines.append("CREATE ASC INDEX I%d_%s ON %s (%s);"
                             % (number, name[:24], name, cname))
        lines.append("SELECT FIRST 1 %s FROM %s ORDER BY %s;"
                     % (", ".join(c for c, _ in columns), name, columns[0][0]))
    lines.append("COMMIT;")
    lines.append("SET TERM ^ ;")
    for name, _ in tables:
        lines.append("CREATE TRIGGER %s_ai FOR %s ACTIVE AFTER INSERT OR UPDATE "
                     "AS BEGIN POST_EVENT '7'; END^" % (name, name))
    lines.append("SET TERM ; ^")
    lines.append("COMMIT;")
    return "\n".join(lines) + "\n"


def check_with_firebird(tables):
    """Creates every table in a throw-away embedded database; returns faults."""
    isql = shutil.which("isql-fb") or shutil.which("isql")
    if not isql:
        return ["--firebird: no isql-fb or isql found"]
    with tempfile.TemporaryDirectory(prefix="check-database-xml-") as work:
        database = os.path.join(work, "check.fdb")
        script = os.path.join(work, "check.sql")
        with open(script, "w", encoding="ascii") as handle:
            handle.write("CREATE DATABASE '%s' DEFAULT CHARACTER SET UTF8;\n"
                         % database)
            handle.write(_create_statements(tables))
        lock = os.path.join(work, "lock")
        os.mkdir(lock)
        env = dict(os.environ, FIREBIRD_LOCK=lock)
        env.pop("ISC_PASSWORD", None)
        result = subprocess.run(
            [isql, "-q", "-b", "-user", "SYSDBA", "-i", script],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            universal_newlines=True, timeout=300)
        output = result.stdout
        if result.returncode != 0 or "Statement failed" in output:
            return ["Firebird refused the schema:\n" + output.strip()]
    return []


# Broken descriptions and a fragment of the fault each one must report.
SELF_TEST_CASES = [
    ("<r><db/></r>", "first child element of the root must be 'database'"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.stringType'>"
     "</table></database></r>", "mismatched tag"),
    ("<r><database><table name='A'><column name='type' type='dbtypes.stringType'/>"
     "</table></database></r>", "SQL keyword"),
    ("<r><database><table name='A'><column name='value' type='dbtypes.stringType'/>"
     "</table></database></r>", "reserved word"),
    ("<r><database><table name='Order'><column name='x' type='dbtypes.stringType'/>"
     "</table></database></r>", "reserved word"),
    ("<r><database><table name='A'><column name='Version' type='dbtypes.intType'/>"
     "</table></database></r>", "meta column"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.stringType'/>"
     "<column name='X' type='dbtypes.intType'/></table></database></r>", "repeats"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.stringType'/>"
     "</table><table name='a'><column name='x' type='dbtypes.stringType'/>"
     "</table></database></r>", "repeats"),
    ("<r><database><table name='A'><column name='%s' type='dbtypes.stringType'/>"
     "</table></database></r>" % ("c" * 32), "longer than 31"),
    ("<r><database><table name='%s'><column name='x' type='dbtypes.stringType'/>"
     "</table></database></r>" % ("T" * 27), "longer than 26"),
    ("<r><database><table name='A'><column name='naïef' type='dbtypes.stringType'/>"
     "</table></database></r>", "plain ASCII"),
    ("<r><database><table name='A'><column name='x' type='stringType'/>"
     "</table></database></r>", "must start with 'dbtypes.'"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.StringType(0)'/>"
     "</table></database></r>", "range [1, 255]"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.StringType(256)'/>"
     "</table></database></r>", "range [1, 255]"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.StringType(\"9\")'/>"
     "</table></database></r>", "expects (integer)"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.IntType(5, 1)'/>"
     "</table></database></r>", "minValue > maxValue"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.stringType()'/>"
     "</table></database></r>", "takes no arguments"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.TextType(9)'/>"
     "</table></database></r>", "unknown type"),
    ("<r><database><table name='A'><column name='y' type='dbtypes.stringType'/>"
     "<column name='x' type=\"dbtypes.EnumType(['a', 'b'], 'c')\"/>"
     "</table></database></r>", "c not in"),
    ("<r><database><table name='A'><column name='y' type='dbtypes.stringType'/>"
     "<column name='x' type=\"dbtypes.EnumType(['a', 'b'] 'a')\"/>"
     "</table></database></r>", "expected ','"),
    ("<r><database><table name='A'><column name='x' "
     "type=\"dbtypes.RelationType('B', ['naam'])\"/></table></database></r>",
     "not described"),
    ("<r><database><table name='A'><column name='x' "
     "type=\"dbtypes.RelationType('B', ['naam'])\"/></table><table name='B'>"
     "<column name='titel' type='dbtypes.stringType'/></table></database></r>",
     "display column 'naam' does not exist"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.memoType'/>"
     "</table></database></r>", "cannot be sorted on"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.stringType'/>"
     "<column name='y' type='dbtypes.boolType'/></table></database></r>",
     "default search"),
    ("<r><database><table name='A'/></database></r>", "at least one column"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.stringType' "
     "externalName='X'/></table></database></r>", "unknown attribute"),
    ("<r><database><table name='A'><column name='x' type='dbtypes.stringType' "
     "externalname='Naam'/><column name='y' type='dbtypes.stringType' "
     "externalname='naam'/></table></database></r>", "external name"),
]


def self_test():
    failures = 0
    for text, expected in SELF_TEST_CASES:
        try:
            errors, _ = check_tree(ET.fromstring(text.encode("utf-8")))
        except ET.ParseError as error:
            errors = [str(error)]
        if not any(expected in error for error in errors):
            failures += 1
            print("MISSED %r in %s\n  got: %s" % (expected, text, errors))
    good = ("<r><database><table name='A'><column name='naam' "
            "type='dbtypes.StringType(60)' externalname='Naam'/>"
            "<column name='datum' type='dbtypes.dateType'/>"
            "<column name='bedrag' type='dbtypes.currencyType'/>"
            "<column name='soort' type=\"dbtypes.EnumType(['x', 'y z'], 'y z')\"/>"
            "<column name='id_b' type=\"dbtypes.RelationType('B', ['titel'])\"/>"
            "<customerrequest><column name='type' type='bad'/></customerrequest>"
            "</table><table name='B'><column name='titel' type='dbtypes.stringType'/>"
            "<column name='n' type='dbtypes.IntType(-5, 5)'/></table></database></r>")
    errors, _ = check_tree(ET.fromstring(good))
    if errors:
        failures += 1
        print("a valid description was refused: %s" % errors)
    total = len(SELF_TEST_CASES) + 1
    print("self-test: %d of %d cases passed" % (total - failures, total))
    return 1 if failures else 0


def main(argv):
    args = argv[1:]
    if args == ["--self-test"]:
        return self_test()
    use_firebird = "--firebird" in args
    args = [arg for arg in args if arg != "--firebird"]
    if len(args) > 1 or any(arg.startswith("-") for arg in args):
        print(__doc__[__doc__.index("Usage:"):__doc__.index("Exit status")].strip(),
              file=sys.stderr)
        return 2
    path = args[0] if args else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "xml", "database.xml")
    errors, tables = check_file(path)
    if not errors and use_firebird:
        errors = check_with_firebird(tables)
    for error in errors:
        print(error)
    if errors:
        print("%s: %d fault(s)" % (os.path.normpath(path), len(errors)))
        return 1
    print("%s: %d tables, %d columns, no faults%s" % (
        os.path.normpath(path), len(tables),
        sum(len(columns) for _, columns in tables),
        " (created in Firebird)" if use_firebird else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
