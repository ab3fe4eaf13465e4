#!/usr/bin/env python3
"""Writes a small Jet 4 database file with the seven tables of Velmora 1.1 ("VMDB.mdb").

No Jet writer is packaged for Debian, so the tests make their own old file, following the page
layout notes that come with mdbtools (HACKING.md): a database page, one page of usage maps, the
catalogue MSysObjects on page 2, then one table definition page per table and its data pages.
No indexes; memo texts are kept inside the row unless --memos long says otherwise; plain UCS-2
text, except the concepts' descriptions, which are stored compressed as Access stores them.

    make_vmdb.py OUT [--entries N] [--dates far] [--memos long] [--texts astral] [--names lower]
                     [--rename OLD=NEW,...] [--props odd] [--budget money] [--amounts decimal]
                     [--scale S] [--damage KIND]

The columns have the types the first generation gave them: amounts are money, but for the
budget's (PRESUPUESTO.ImportePRE), which is a double-precision number; --budget money keeps it as
money instead, as a file another tool rewrote may hold it, and --amounts decimal keeps every
amount column as a decimal (Jet's numeric type), with amounts no double-precision number holds.
--scale S (with --amounts decimal) makes every amount column a decimal of 28 figures, S of them
decimals (0 to 28), holding amounts of as many figures as both that and an entry's amount allow,
the smallest amount of the scale, zero, and a whole amount (see scaled_sample).

Without --entries the file holds a few rows of every column type the import reads; with it,
APUNTES holds N generated entries instead (for the benchmark). --dates far dates APUNTES's rows
at the ends of Jet's calendar and before 1900 instead. --memos long keeps APPL's two notes on
long-value pages, one on a page of its own and one in a chain of four. --texts astral gives
APUNTES's first row a description and a note with characters beyond the first 65,536 (two UTF-16
units each). --names lower spells every column name in lower case; --rename gives the named
columns other names. --props odd gives every catalogue entry a property record that is not
of a kind libmdb knows (it dumps such a record on its standard output). --damage spoils the file
as a damaged file may hold it:
    phantom   its data page claims two rows more than it holds
    extra     its definition declares one row fewer than its pages hold
    crack     its second row says it has more variable columns than the row can hold, and the
              definition counts that row out
    deleted   its second row is marked deleted, and the definition counts one row fewer
              (what Access leaves after a deletion: not damage)
    baddate   its second row's date is the day after 9999-12-31, beyond Jet's calendar
    oddtype   its column DescripcionAPU is of a type (0x11) no Jet version defines
    size      APUNTES's definition declares 4 bytes for ImporteAPU, whose type takes 8
    surrogate its first row's description holds half of a character beyond the first 65,536
    colnum    its definition gives ConceptoAPU a column number past the table's count of columns
    nullflag  its first row's null mask marks DescripcionAPU empty, whose text the row holds
    cut       its first row's first text (ConceptoAPU) starts two bytes, one character, late
    fewer     its first row counts one column fewer than it holds
    columns   its definition counts one column more than it describes
    scale     (with --amounts decimal) its definition gives ImporteAPU 29 decimals, one past
              the most a decimal has
    scaleprec (with --amounts decimal) its definition gives ImporteAPU 4 decimals of 2 figures
    precision (with --amounts decimal) its definition gives ImporteAPU 29 figures, one past the
              most a decimal has
    figures   (with --amounts decimal) its definition gives ImporteAPU 15 figures, one fewer than
              its first row's amount holds
    lvloop    the catalogue entry of CONCEPTOS has a property record on a long-value page whose
              chain goes on to itself for ever
    twin      the catalogue entry of APPL names the definition of APUNTES
"""

import datetime
import struct
import sys

PAGE = 4096
BOOL, BYTE, INT, LONG, MONEY, DOUBLE, DATE, TEXT, OLE, MEMO, NUMERIC = 1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 0x10
FIXED_SIZE = {BYTE: 1, INT: 2, LONG: 4, MONEY: 8, DOUBLE: 8, DATE: 8, NUMERIC: 17}

# The tables of the first generation, in the order the import reads them.
TABLES = [
    ("CONCEPTOS", [("CodigoCON", TEXT, 50), ("DescripcionCON", TEXT, 100), ("TipoCON", TEXT, 20), ("NotasCON", MEMO, 0)]),
    ("CONCEPTOSLINEAS", [("CodigoCONL", LONG, 0), ("ConceptoCONL", TEXT, 50), ("ImporteCONL", MONEY, 0)]),
    ("EJERCICIOS", [("EjercicioEJE", INT, 0)]),
    ("PRESUPUESTO", [("ConceptoPRE", TEXT, 50), ("ImportePRE", DOUBLE, 0), ("FDesdePRE", DATE, 0), ("EjercicioPRE", INT, 0)]),
    ("USUARIOS", [("NombreUSU", TEXT, 50), ("PassUSU", TEXT, 50)]),
    ("APUNTES", [("CodigoAPU", LONG, 0), ("FechaAPU", DATE, 0), ("ConceptoAPU", TEXT, 50), ("DescripcionAPU", TEXT, 100),
                 ("ImporteAPU", MONEY, 0), ("EjercicioAPU", INT, 0), ("NotasAPU", MEMO, 0)]),
    ("APPL", [("CodigoAPPL", LONG, 0), ("FechaAPPL", DATE, 0), ("ConceptoAPPL", TEXT, 50), ("DescripcionAPPL", TEXT, 100),
              ("ImporteAPPL", MONEY, 0), ("EjercicioAPPL", INT, 0), ("NotasAPPL", MEMO, 0)]),
]

D = datetime.datetime
SAMPLE = {
    "CONCEPTOS": [("NOMINA", "Nómina mensual", "INGRESO", "Notas antiguas"), ("LUZ", "Recibo de la luz", "GASTO", None),
                  ("AÑOS", "Cumpleaños — «regalos» €", "ESPECIAL", "Con acentos: áéíóú ñ")],
    "CONCEPTOSLINEAS": [(1, "LUZ", "12.3400"), (2, "AÑOS", "-922337203685477.5808")],   # the whole money range
    "EJERCICIOS": [(2004,), (2005,)],
    "PRESUPUESTO": [("LUZ", "150.25", D(2005, 1, 1), 2005), ("NOMINA", "-0.5", D(2005, 2, 1), 2005)],
    "USUARIOS": [("ana", "secreto")],
    "APUNTES": [(1, D(2005, 3, 4), "NOMINA", "Nómina de marzo", "1234.5678", 2005, "nota vieja"),
                (2, D(2005, 12, 31, 23, 59, 59), "LUZ", "Recibo", "-0.0001", 2005, None),
                (3, D(1999, 1, 1), "AÑOS", " ", "-123456789012.3456", 1999, "x" * 300)],
    "APPL": [(1, D(2006, 1, 15), "LUZ", "Luz de enero", "-45.1000", 2006, None),
             (2, D(2006, 2, 28), "NOMINA", "Nómina", "2000", 2006, "periódico"),
             (3, D(2006, 3, 31), "AÑOS", None, "-10", 2006, "sin descripción")],   # an empty text between two
}


# --amounts decimal: the amount columns as decimals (Jet's numeric type), (precision, scale) each,
# holding what a double-precision number cannot: the money type's own limits, the largest amount
# of eighteen digits, an amount whose sixteen digits no double keeps.
DECIMAL_AMOUNTS = {"ImporteCONL": (19, 4), "ImportePRE": (18, 4), "ImporteAPU": (18, 4), "ImporteAPPL": (18, 4)}
DECIMAL_SAMPLE = {
    "CONCEPTOSLINEAS": [(1, "LUZ", "922337203685477.5807"), (2, "AÑOS", "-922337203685477.5808")],
    "PRESUPUESTO": [("LUZ", "99999999999999.9999", D(2005, 1, 1), 2005), ("NOMINA", "-0.5", D(2005, 2, 1), 2005)],
    "APUNTES": [(1, D(2005, 3, 4), "NOMINA", "Nómina de marzo", "802630150221.8399", 2005, "nota vieja"),
                (2, D(2005, 12, 31, 23, 59, 59), "LUZ", "Recibo", "-0.0001", 2005, None),
                (3, D(1999, 1, 1), "AÑOS", " ", "-999999999999.99", 1999, "x" * 300)],
}


def scaled(figures, scale, negative=False):
    """`figures` with the point `scale` figures from the right: scaled("5", 2) is "0.05"."""
    figures = figures.rjust(scale + 1, "0")
    whole, fraction = figures[:len(figures) - scale], figures[len(figures) - scale:]
    return ("-" if negative else "") + whole + ("." + fraction if scale else "")


def scaled_sample(scale):
    """--scale S: the amounts of the sample at S decimals. The most figures: 12 whole ones (as many
    as an entry's amount holds) and the decimals, 28 in all at most; one unit of the last decimal;
    zero; five (a half at 28 decimals, which leave no whole figure)."""
    most = "1234567890123456789012345678"[:min(28, 12 + scale)]
    big, unit, zero, five = scaled(most, scale), scaled("1", scale), scaled("0", scale), scaled(("5" + "0" * scale)[:28], scale)
    minus = lambda text: "-" + text
    return {
        "CONCEPTOSLINEAS": [(1, "LUZ", big), (2, "AÑOS", minus(unit))],
        "PRESUPUESTO": [("LUZ", zero, D(2005, 1, 1), 2005), ("NOMINA", minus(five), D(2005, 2, 1), 2005)],
        "APUNTES": [(1, D(2005, 3, 4), "NOMINA", "Nómina de marzo", big, 2005, "nota vieja"),
                    (2, D(2005, 12, 31, 23, 59, 59), "LUZ", "Recibo", minus(unit), 2005, None),
                    (3, D(1999, 1, 1), "AÑOS", " ", zero, 1999, "x" * 300)],
        "APPL": [(1, D(2006, 1, 15), "LUZ", "Luz de enero", minus(big), 2006, None),
                 (2, D(2006, 2, 28), "NOMINA", "Nómina", unit, 2006, "periódico"),
                 (3, D(2006, 3, 31), "AÑOS", None, five, 2006, "sin descripción")],
    }


# Text columns stored with Unicode compression.
COMPRESSED = {"descripcioncon"}


def ucs2(text):
    return text.encode("utf-16-le", "surrogatepass")


def money(text):
    whole, _, frac = text.partition(".")
    sign = -1 if whole.startswith("-") else 1
    return sign * (abs(int(whole)) * 10000 + int((frac + "0000")[:4]))


def jet_date(value):
    """Days since 1899-12-30 with the time of day as the fraction; before that day the fraction
    counts away from zero (-1.25 is 1899-12-29 at six). A number is taken as the serial itself."""
    if isinstance(value, float):
        return value
    delta = value - D(1899, 12, 30)
    if delta.days < 0:
        return delta.days - delta.seconds / 86400.0
    return delta.days + delta.seconds / 86400.0


def compressed(text):
    """The text as Access stores it with Unicode compression: 0xFF 0xFE, then runs of one-byte
    characters and of two-byte ones, each change of run marked by a zero byte; None when a
    character cannot be stored so (a zero byte in it)."""
    out, one_byte = bytearray(b"\xff\xfe"), True
    for ch in text:
        code = ch.encode("utf-16-le")
        if b"\0" in code or len(code) != 2:
            return None
        fits = code[1] == 0
        if fits != one_byte:
            out.append(0)
            one_byte = fits
        out += code[:1] if fits else code
    return bytes(out)


class Long:
    """A memo value kept on long-value pages: `chunks` 1 is one page of its own, more a chain."""
    def __init__(self, text, chunks=1):
        self.text, self.chunks = text, chunks


class Loop:
    """A long value whose chain goes on to itself for ever."""


class LongValues:
    """The long-value pages, one row each, numbered from `first`."""
    def __init__(self, first):
        self.first, self.pages = first, []

    def page_row(self, data):
        self.pages.append(data)
        return (self.first + len(self.pages) - 1) << 8

    def store(self, data, chunks):
        if chunks == 1:
            return struct.pack("<III", len(data) | 0x40000000, self.page_row(data), 0)
        size = -(-len(data) // chunks)
        parts = [data[i:i + size] for i in range(0, len(data), size)]
        # Each row names the next one: the rows are numbered before they are written.
        pointers = [(self.first + len(self.pages) + i) << 8 for i in range(len(parts))] + [0]
        for i, part in enumerate(parts):
            self.page_row(struct.pack("<I", pointers[i + 1]) + part)
        return struct.pack("<III", len(data), pointers[0], 0)

    def loop(self):
        """A chain whose one row goes on to itself."""
        pointer = (self.first + len(self.pages)) << 8
        self.page_row(struct.pack("<I", pointer) + b"KKD\0" + bytes(3996))
        return struct.pack("<III", 100000, pointer, 0)

    def page(self, data):
        page = bytearray(PAGE)
        page[0], page[1] = 1, 1
        page[4:8] = b"LVAL"
        struct.pack_into("<H", page, 12, 1)
        struct.pack_into("<H", page, 14, PAGE - len(data))
        page[PAGE - len(data):] = data
        struct.pack_into("<H", page, 2, PAGE - len(data) - 16)
        return bytes(page)


def decimal(text, scale):
    """A decimal as Jet 4 stores it: a sign byte (0x80 negative), then the whole number of
    10^-scale units in 128 bits, as four 32-bit little-endian words, the most significant first."""
    whole, _, frac = text.partition(".")
    negative = whole.startswith("-")
    units = int(whole.lstrip("-") + (frac + "0" * scale)[:scale])
    words = [(units >> (32 * k)) & 0xFFFFFFFF for k in (3, 2, 1, 0)]
    return bytes([0x80 if negative else 0]) + b"".join(struct.pack("<I", w) for w in words)


def encode(kind, value, name="", longs=None, scale=0):
    if kind == NUMERIC: return decimal(value, scale)
    if kind == BYTE: return struct.pack("<B", value)
    if kind == INT: return struct.pack("<h", value)
    if kind == LONG: return struct.pack("<i", value)
    if kind == MONEY: return struct.pack("<q", money(value))
    if kind == DOUBLE: return struct.pack("<d", float(value))
    if kind == DATE: return struct.pack("<d", jet_date(value))
    if kind == TEXT: return (name.lower() in COMPRESSED and compressed(value)) or ucs2(value)
    if kind in (MEMO, OLE):
        if isinstance(value, bytes):   # a record stored as it is
            return struct.pack("<III", len(value) | 0x80000000, 0, 0) + value
        if isinstance(value, Long):
            return longs.store(ucs2(value.text), value.chunks)
        if isinstance(value, Loop):
            return longs.loop()
        data = ucs2(value)   # kept in the row: length with the "inline" flag
        return struct.pack("<III", len(data) | 0x80000000, 0, 0) + data
    raise ValueError(kind)


class Table:
    def __init__(self, name, columns, system=False):
        self.name, self.columns, self.system = name, columns, system
        self.fixed, self.var, offset = [], [], 0
        for number, (cname, kind, size) in enumerate(columns):
            if kind in FIXED_SIZE:
                self.fixed.append((number, kind, offset))
                offset += FIXED_SIZE[kind]
            else:
                self.var.append((number, kind))
        self.fixed_len = offset
        self.declared_sizes = {}
        self.numbers = {}   # a column's number in the definition, where it is not its place
        self.declared_decimals = {}   # a decimal column's (precision, scale) in the definition, where it is not its own
        self.counted = None   # the count of columns in the definition, where it is not theirs

    def scale(self, number):
        cname, kind, size = self.columns[number]
        return size[1] if kind == NUMERIC else 0

    def row(self, values, longs=None):
        present = [v is not None for v in values]
        fixed = bytearray(self.fixed_len)
        for number, kind, offset in self.fixed:
            if values[number] is not None:
                data = encode(kind, values[number], self.columns[number][0], scale=self.scale(number))
                fixed[offset:offset + len(data)] = data
        body = bytearray(struct.pack("<H", len(self.columns))) + fixed
        starts = []
        for number, kind in self.var:
            starts.append(len(body))
            if values[number] is not None:
                body += encode(kind, values[number], self.columns[number][0], longs)
        mask = bytearray((len(self.columns) + 7) // 8)
        for number, flag in enumerate(present):
            if flag: mask[number // 8] |= 1 << (number % 8)
        if self.var:   # end of the data, the start offsets in reverse, their count
            tail = struct.pack("<H", len(body)) + b"".join(struct.pack("<H", s) for s in reversed(starts))
            body += tail + struct.pack("<H", len(self.var))
        return bytes(body + mask)

    def definition(self, num_rows, usage_ptr, free_ptr):
        head = bytearray(63)
        head[0], head[1] = 2, 1
        struct.pack_into("<I", head, 16, num_rows)
        head[40] = 0x53 if self.system else 0x4E
        struct.pack_into("<HHH", head, 41, len(self.columns), len(self.var), self.counted or len(self.columns))
        struct.pack_into("<IIII", head, 47, 0, 0, usage_ptr, free_ptr)
        cols, names, var_index = b"", b"", {n: i for i, (n, _) in enumerate(self.var)}
        fixed_at = {n: off for n, _, off in self.fixed}
        for number, (cname, kind, size) in enumerate(self.columns):
            entry = bytearray(25)
            entry[0] = kind
            struct.pack_into("<HHH", entry, 5, self.numbers.get(number, number), var_index.get(number, 0), number)
            if kind in (TEXT, MEMO): struct.pack_into("<H", entry, 11, 0x409)
            if kind == NUMERIC: entry[11:13] = bytes(self.declared_decimals.get(number, size))
            entry[15] = (0x01 if number in fixed_at else 0) | 0x02
            declared = self.declared_sizes.get(number, FIXED_SIZE.get(kind, 0 if kind == NUMERIC else size * 2))
            struct.pack_into("<HH", entry, 21, fixed_at.get(number, 0), declared)
            cols += bytes(entry)
            names += struct.pack("<H", len(ucs2(cname))) + ucs2(cname)
        page = bytes(head) + cols + names + b"\xff\xff"
        page = bytearray(page.ljust(PAGE, b"\0"))
        struct.pack_into("<IH", page, 8, len(bytes(head) + cols + names) - 8, 0)
        return bytes(page)


def data_page(owner, rows):
    page = bytearray(PAGE)
    page[0], page[1] = 1, 1
    struct.pack_into("<IIH", page, 4, owner, 0, len(rows))
    end = PAGE
    for i, row in enumerate(rows):
        end -= len(row)
        page[end:end + len(row)] = row
        struct.pack_into("<H", page, 14 + 2 * i, end)
    struct.pack_into("<H", page, 2, end - 14 - 2 * len(rows))
    return bytes(page)


def split(rows):
    """Groups rows into pages, each with its header and offset table."""
    pages, current, used = [], [], 14
    for row in rows:
        if current and used + len(row) + 2 > PAGE:
            pages.append(current)
            current, used = [], 14
        current.append(row)
        used += len(row) + 2
    if current: pages.append(current)
    return pages


def database_page():
    page = bytearray(PAGE)
    page[0:4] = b"\x00\x01\x00\x00"
    page[4:19] = b"Standard Jet DB"
    struct.pack_into("<I", page, 0x14, 1)            # Jet 4
    struct.pack_into("<I", page, 0x3E, 0x4EBC8AFB)   # the database key that means "not encrypted"
    return bytes(page)


def spoil(kind, table, rows, groups):
    """Damages APUNTES's rows and pages as --damage says; returns its declared row count."""
    declared = len(rows)
    if kind == "baddate":
        values = list(rows[1])
        values[1] = 2958466.0
        groups[0][1] = table.row(values)
    if kind == "oddtype":   # the rows keep their texts; only the definition names the type
        table.columns[3] = ("DescripcionAPU", 0x11, 100)
    if kind == "crack":
        row = bytearray(groups[0][1])
        mask = (len(table.columns) + 7) // 8
        struct.pack_into("<H", row, len(row) - mask - 2, 0x7FFF)
        groups[0][1] = bytes(row)
    if kind == "size":
        table.declared_sizes = {4: 4}
    if kind == "fewer":
        row = bytearray(groups[0][0])
        struct.pack_into("<H", row, 0, len(table.columns) - 1)
        groups[0][0] = bytes(row)
    if kind == "columns":
        table.counted = len(table.columns) + 1
    if kind in ("scale", "scaleprec", "precision", "figures"):
        table.declared_decimals = {4: {"scale": (18, 29), "scaleprec": (2, 4), "precision": (29, 4), "figures": (15, 4)}[kind]}
    if kind == "colnum":
        table.numbers = {2: len(table.columns)}
    if kind in ("nullflag", "cut"):
        row = bytearray(groups[0][0])
        mask = (len(table.columns) + 7) // 8
        if kind == "nullflag":
            row[len(row) - mask] &= ~(1 << 3)
        else:
            first = len(row) - mask - 4
            struct.pack_into("<H", row, first, struct.unpack_from("<H", row, first)[0] + 2)
        groups[0][0] = bytes(row)
    if kind == "surrogate":
        values = list(rows[0])
        values[3] = "Medio \ud83d carácter"
        groups[0][0] = table.row(values)
    if kind in ("crack", "extra", "deleted"):
        declared -= 1
    return declared


def lay_out(tables_rows, damage, options, longs):
    """The file's pages up to the first long-value page, and that page's number."""
    catalog = Table("MSysObjects", [("Id", LONG, 0), ("Name", TEXT, 128), ("Type", INT, 0), ("Flags", LONG, 0),
                                    ("LvProp", OLE, 0)], system=True)
    lower = options.get("--names") == "lower"
    renamed = dict(pair.split("=") for pair in options.get("--rename", "").split(",") if pair)
    def column(name, kind, size):
        if options.get("--budget") == "money" and name == "ImportePRE": kind = MONEY
        if options.get("--amounts") == "decimal" and name in DECIMAL_AMOUNTS:
            kind, size = NUMERIC, (28, int(options["--scale"])) if "--scale" in options else DECIMAL_AMOUNTS[name]
        name = renamed.get(name, name)
        return name.lower() if lower else name, kind, size
    user = [Table(name, [column(c, k, n) for c, k, n in cols]) for name, cols in TABLES]
    first_tdef = 3
    props = [None] * len(user)
    if options.get("--props") == "odd":
        props = [b"ODD\0" + bytes(range(256)) * 2] * len(user)
    if damage == "lvloop":
        props[0] = Loop()
    definitions = [first_tdef + i for i in range(len(user))]
    if damage == "twin":
        definitions[[t.name for t in user].index("APPL")] = first_tdef + [t.name for t in user].index("APUNTES")
    catalog_rows = [catalog.row((definitions[i], t.name, 1, 0, props[i]), longs) for i, t in enumerate(user)]
    # Pages: 0 database, 1 usage maps, 2 catalogue definition, then the table definitions, the
    # catalogue's data and each table's data; the long-value pages come last.
    owners = [(2, catalog, split(catalog_rows))]
    declared = {}
    for i, t in enumerate(user):
        groups = split([t.row(v, longs) for v in tables_rows.get(t.name, [])])
        declared[t.name] = sum(len(g) for g in groups)
        if damage and t.name == "APUNTES":
            declared[t.name] = spoil(damage, t, tables_rows[t.name], groups)
        owners.append((first_tdef + i, t, groups))
    next_page = first_tdef + len(user)
    layout = []
    for tdef, table, groups in owners:
        numbers = list(range(next_page, next_page + len(groups)))
        next_page += len(groups)
        layout.append((tdef, table, groups, numbers))
    maps, pages = [], {0: database_page()}
    for tdef, table, groups, numbers in layout:
        # A map starts at the table's first page: one bit per page from there.
        first = numbers[0] if numbers else 0
        bitmap = bytearray((len(numbers) + 7) // 8 or 1)
        for n in numbers: bitmap[(n - first) // 8] |= 1 << ((n - first) % 8)
        used = len(maps)
        maps += [b"\x00" + struct.pack("<I", first) + bytes(bitmap), b"\x00" + struct.pack("<I", first) + b"\x00"]
        num_rows = declared.get(table.name, sum(len(g) for g in groups))
        pages[tdef] = table.definition(num_rows, (1 << 8) | used, (1 << 8) | (used + 1))
        for n, g in zip(numbers, groups): pages[n] = data_page(tdef, g)
        if damage and table.name == "APUNTES":
            page = bytearray(pages[numbers[0]])
            if damage == "phantom":
                struct.pack_into("<H", page, 12, len(groups[0]) + 2)
            elif damage == "deleted":
                struct.pack_into("<H", page, 16, struct.unpack_from("<H", page, 16)[0] | 0x4000)
            pages[numbers[0]] = bytes(page)
    assert len(split(maps)) == 1, "too many pages for one usage-map page"
    pages[1] = data_page(0, maps)
    return b"".join(pages[n] for n in range(next_page)), next_page


def build(tables_rows, damage=None, options={}):
    # The long values' page numbers are known once the other pages are counted: a row's size
    # does not depend on them, so a second pass lays the same pages out with the right numbers.
    first = 0
    while True:
        longs = LongValues(first)
        pages, next_page = lay_out(tables_rows, damage, options, longs)
        if next_page == first:
            return pages + b"".join(longs.page(data) for data in longs.pages)
        first = next_page


def entries(count):
    concepts = ["NOMINA", "LUZ", "AÑOS"]
    start = D(2005, 1, 1)
    return [(i + 1, start + datetime.timedelta(days=i % 365), concepts[i % 3], "Apunte %d" % (i + 1),
             "%d.%04d" % ((i % 5000) - 2500, i % 10000), 2005, None if i % 2 else "nota %d" % i) for i in range(count)]


FAR_DATES = [(1, D(9999, 12, 31, 23, 59, 59), "NOMINA", "Último segundo", "1", 9999, None),
             (2, D(1899, 12, 29, 6), "LUZ", "Antes del día cero", "2", 1899, None),
             (3, D(1753, 1, 1), "AÑOS", "Siglo XVIII", "3", 1753, None),
             (4, D(100, 1, 1), "LUZ", "Primer día", "4", 100, None),
             (5, D(100, 1, 1, 12, 30), "LUZ", "Primer día a mediodía", "5", 100, None)]


# APPL's notes on long-value pages: one on a page of its own, one in a chain of four.
LONG_NOTES = [Long("Nota larga, " * 150), Long("periódico 😀 " * 600, chunks=4)]


def main(argv):
    rows, damage, options, args = dict(SAMPLE), None, {}, argv[2:]
    if len(argv) < 2 or len(args) % 2:
        sys.exit(__doc__)
    for option, value in zip(args[::2], args[1::2]):
        if option == "--entries":
            rows["APUNTES"] = entries(int(value))
        elif option == "--dates" and value == "far":
            rows["APUNTES"] = FAR_DATES
        elif option == "--memos" and value == "long":
            rows["APPL"] = [tuple(values[:6]) + (note,) for values, note in zip(rows["APPL"], LONG_NOTES)] + rows["APPL"][len(LONG_NOTES):]
        elif option == "--texts" and value == "astral":
            rows["APUNTES"] = [tuple(rows["APUNTES"][0][:3]) + ("Regalo 🎁 de marzo",) + tuple(rows["APUNTES"][0][4:6]) +
                               ("nota 😀",)] + rows["APUNTES"][1:]
        elif (option, value) in (("--names", "lower"), ("--props", "odd"), ("--budget", "money")) or option == "--rename":
            options[option] = value
        elif (option, value) == ("--amounts", "decimal"):
            options[option] = value
            rows.update(DECIMAL_SAMPLE)
        elif option == "--scale" and value.isdigit() and int(value) <= 28:
            options[option] = value
        elif option == "--damage" and value in ("phantom", "extra", "crack", "deleted", "baddate", "oddtype", "size", "lvloop",
                                               "surrogate", "colnum", "nullflag", "cut", "fewer", "columns", "scale", "scaleprec",
                                               "precision", "figures", "twin"):
            damage = value
        else:
            sys.exit(__doc__)
    if "--scale" in options:
        if options.get("--amounts") != "decimal":
            sys.exit(__doc__)
        rows.update(scaled_sample(int(options["--scale"])))
    with open(argv[1], "wb") as out:
        out.write(build(rows, damage, options))


if __name__ == "__main__":
    main(sys.argv)
