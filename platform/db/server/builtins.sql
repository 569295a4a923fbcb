-- Host built-ins on the server: schema velor_host holds DUAL, the date type
-- and the functions the server translation of the host dialect calls, with
-- the embedded engine's meaning (platform/db/HostFunctions.cpp). Dates are
-- day counts since 30/12/1899, the fraction being the time of day.

CREATE SCHEMA velor_host;
GRANT USAGE ON SCHEMA velor_host TO PUBLIC;

CREATE DOMAIN velor_host.data AS double precision;

CREATE TABLE velor_host.dual (dummy varchar(1));
INSERT INTO velor_host.dual VALUES ('X');
GRANT SELECT ON velor_host.dual TO PUBLIC;

-- ---------------------------------------------------------------- day counts

CREATE FUNCTION velor_host.to_timestamp_dc(d double precision) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT timestamp '1899-12-30' + make_interval(secs => round(d * 86400000) / 1000.0)
$$;

CREATE FUNCTION velor_host.day_count(t timestamp) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT (extract(epoch FROM t - timestamp '1899-12-30') / 86400)::double precision
$$;

-- Day counts the host's DATE can hold: 01/01/0001 to 31/12/9999.
CREATE FUNCTION velor_host.velor_checked_date(d double precision) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF d IS NOT NULL AND (d = 'NaN' OR d < -693593 OR d >= 2958466) THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0',
                              ERRCODE = 'P0001';
    END IF;
    RETURN d;
END $$;

CREATE FUNCTION velor_host.sysdate() RETURNS double precision
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(nullif(current_setting('velor.sysdate', true), '')::double precision,
                    round(velor_host.day_count(localtimestamp(0)) * 86400) / 86400)
$$;

-- ---------------------------------------------------------------- NULL and choices

CREATE FUNCTION velor_host.nvl(a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce(a, b) $$;

CREATE FUNCTION velor_host.nvl2(a anyelement, b anycompatible, c anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN a IS NULL THEN c ELSE b END $$;

CREATE FUNCTION velor_host.nvl2(a text, b anycompatible, c anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN a IS NULL THEN c ELSE b END $$;

-- DECODE's comparison: NULL matches NULL.
CREATE FUNCTION velor_host.decode_eq(a anycompatible, b anycompatible) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a IS NOT DISTINCT FROM b $$;

-- ---------------------------------------------------------------- numbers

-- STABLE, not IMMUTABLE: the planner would evaluate a constant zero divisor
-- while planning, and fail where the host finds no row to divide.
CREATE FUNCTION velor_host.velor_divisor(d double precision) RETURNS double precision
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF d = 0 THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01476: divisor is equal to zero', ERRCODE = 'P0001';
    END IF;
    RETURN d;
END $$;

CREATE FUNCTION velor_host.velor_divisor(d numeric) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF d = 0 THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01476: divisor is equal to zero', ERRCODE = 'P0001';
    END IF;
    RETURN d;
END $$;

CREATE FUNCTION velor_host.sign(v double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.sign(v) $$;

-- ---------------------------------------------------------------- texts

CREATE FUNCTION velor_host.upper(s text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.upper(s), '') $$;

CREATE FUNCTION velor_host.lower(s text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.lower(s), '') $$;

-- ---------------------------------------------------------------- ROWNUM
-- Counters per statement live in the session: a counter's number is never
-- used twice on a connection.

CREATE FUNCTION velor_host.velor_rownum(counter integer, in_where integer) RETURNS bigint
LANGUAGE sql VOLATILE AS $$
    SELECT coalesce(nullif(current_setting('velor.rownum_' || counter, true), '')::bigint, 0) + in_where
$$;

CREATE FUNCTION velor_host.velor_rownum_pass(counter integer, passed integer) RETURNS boolean
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    IF passed <> 0 THEN
        PERFORM set_config('velor.rownum_' || counter,
                           (coalesce(nullif(current_setting('velor.rownum_' || counter, true), '')::bigint, 0) + 1)::text,
                           false);
    END IF;
    RETURN passed <> 0;
END $$;

-- ---------------------------------------------------------------- limits and errors

-- Longest text the host gives: 4,000 characters in a statement, 32,767
-- inside a block.
CREATE FUNCTION velor_host.text_limit() RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN current_setting('velor.in_block', true) = '1' THEN 32767 ELSE 4000 END
$$;

-- Raises a host error. Volatile, so that the planner never runs it early.
CREATE FUNCTION velor_host.fail(message text) RETURNS void
LANGUAGE plpgsql VOLATILE PARALLEL SAFE AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = message, ERRCODE = 'P0001';
END $$;

-- The session's NLS numeric characters: the decimal character, then the
-- group separator.
CREATE FUNCTION velor_host.numeric_characters() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(nullif(current_setting('velor.nls_numeric_characters', true), ''), '.,')
$$;

-- A number read from a text with the session's decimal character, or ORA-01722.
CREATE FUNCTION velor_host.to_number(v text) RETURNS numeric
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    d text := left(velor_host.numeric_characters(), 1);
    t text := btrim(v);
BEGIN
    IF t !~ '^[-+]?[0-9]*([.,][0-9]*)?([eE][-+]?[0-9]+)?$' OR (d <> '.' AND strpos(t, '.') > 0)
       OR (d <> ',' AND strpos(t, ',') > 0) THEN
        PERFORM velor_host.fail('ORA-01722: invalid number');
    END IF;
    RETURN replace(t, d, '.')::numeric;
EXCEPTION WHEN invalid_text_representation OR numeric_value_out_of_range THEN
    PERFORM velor_host.fail('ORA-01722: invalid number');
END $$;

CREATE FUNCTION velor_host.to_number(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT v $$;

-- A number read by a number format (9, 0, '.', D, ',', G, $, MI, FM): as many
-- digits as the format holds on each side of its decimal mark, group
-- separators where the format has them; else ORA-01722.
CREATE FUNCTION velor_host.to_number(v text, fmt text) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    f text := upper(fmt);
    t text := btrim(v);
    d text := left(velor_host.numeric_characters(), 1);
    g text := substr(velor_host.numeric_characters(), 2, 1);
    mark integer;
    point text;
    int_slots integer;
    frac_slots integer;
    negative boolean := false;
    whole text := '';
    fraction text := '';
    past boolean := false;
    c text;
    k integer;
BEGIN
    IF v IS NULL OR fmt IS NULL THEN
        RETURN NULL;
    END IF;
    IF left(f, 2) = 'FM' THEN
        f := substr(f, 3);
    END IF;
    mark := coalesce(least(nullif(strpos(f, '.'), 0), nullif(strpos(f, 'D'), 0)), 0);
    point := CASE WHEN mark = 0 THEN NULL WHEN substr(f, mark, 1) = 'D' THEN d ELSE '.' END;
    int_slots := length(regexp_replace(CASE WHEN mark = 0 THEN f ELSE left(f, mark - 1) END, '[^90]', '', 'g'));
    frac_slots := CASE WHEN mark = 0 THEN 0 ELSE length(regexp_replace(substr(f, mark + 1), '[^90]', '', 'g')) END;
    IF right(f, 2) = 'MI' AND right(t, 1) = '-' THEN
        negative := true;
        t := left(t, -1);
    ELSIF left(t, 1) IN ('-', '+') THEN
        negative := left(t, 1) = '-';
        t := substr(t, 2);
    END IF;
    IF strpos(f, '$') > 0 AND left(t, 1) = '$' THEN
        t := substr(t, 2);
    END IF;
    FOR k IN 1..length(t) LOOP
        c := substr(t, k, 1);
        IF c ~ '[0-9]' THEN
            IF past THEN
                fraction := fraction || c;
            ELSE
                whole := whole || c;
            END IF;
        ELSIF NOT past AND point IS NOT NULL AND c = point THEN
            past := true;
        ELSIF past OR NOT ((strpos(f, 'G') > 0 AND c = g) OR (strpos(f, ',') > 0 AND c = ',')) THEN
            PERFORM velor_host.fail('ORA-01722: invalid number');
        END IF;
    END LOOP;
    IF (whole = '' AND fraction = '') OR length(whole) > int_slots OR length(fraction) > frac_slots THEN
        PERFORM velor_host.fail('ORA-01722: invalid number');
    END IF;
    RETURN CASE WHEN negative THEN -1 ELSE 1 END
           * (coalesce(nullif(whole, ''), '0') || CASE WHEN fraction = '' THEN '' ELSE '.' || fraction END)::numeric;
END $$;

-- A number as the host writes it in a text (TO_CHAR without a format, and
-- every number used as a text): at most 15 significant digits, as the
-- embedded engine holds them, in plain digits; no needless zero before the
-- decimal point, no trailing zeros; the session's decimal character.
CREATE FUNCTION velor_host.velor_text_digits(v numeric) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT replace(regexp_replace(regexp_replace(
               trim_scale(CASE WHEN v = 0 THEN 0 ELSE round(v, 14 - floor(log(abs(v)))::integer) END)::text,
               '^(-?)0\.', '\1.'), '\.$', ''), '.', left(velor_host.numeric_characters(), 1))
$$;

-- Most numbers written as texts are codes: whole, and written as they are.
-- Not STRICT (NULL gives NULL all the same) so that the planner inlines the
-- whole-number case into the statement; the others take the rule above.
CREATE FUNCTION velor_host.velor_text(v numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN v = pg_catalog.trunc(v) AND abs(v) < 1e15 THEN pg_catalog.trunc(v)::text
                ELSE velor_host.velor_text_digits(v) END
$$;

CREATE FUNCTION velor_host.velor_text(v double precision) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.velor_text(v::numeric) $$;

CREATE FUNCTION velor_host.velor_text(v text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;

-- '||' and CONCAT: NULL is the empty text; the result has the host's limit.
-- The check is a function of its own so that CONCAT stays plain SQL, which
-- the planner inlines into the statement.
CREATE FUNCTION velor_host.velor_checked_concat(r text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF length(r) > velor_host.text_limit() THEN
        PERFORM velor_host.fail('ORA-01489: result of string concatenation is too long');
    END IF;
    RETURN r;
END $$;

CREATE FUNCTION velor_host.concat(VARIADIC parts text[]) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT nullif(velor_host.velor_checked_concat(array_to_string(parts, '')), '')
$$;

-- ---------------------------------------------------------------- numbers

-- ROUND and TRUNC are not declared STRICT (a NULL argument gives NULL all the
-- same) so that the planner inlines them into the statement.
-- The digit count ROUND and TRUNC take: whole, and held within the server's
-- range (further out, every digit is kept or dropped all the same).
CREATE FUNCTION velor_host.velor_digits(digits numeric) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE WHEN digits >= 1000 THEN 1000 WHEN digits <= -1000 THEN -1000 ELSE trunc(digits) END)::integer
$$;

CREATE FUNCTION velor_host.round(v numeric, digits numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.round(v, velor_host.velor_digits(digits)) $$;

CREATE FUNCTION velor_host.round(v double precision, digits numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT velor_host.round(v::numeric, digits) $$;

CREATE FUNCTION velor_host.trunc(v numeric, digits numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.trunc(v, velor_host.velor_digits(digits)) $$;

CREATE FUNCTION velor_host.trunc(v double precision, digits numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT velor_host.trunc(v::numeric, digits) $$;

CREATE FUNCTION velor_host.floor(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.floor(pg_catalog.round(v, 12)) $$;

CREATE FUNCTION velor_host.ceil(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.ceil(pg_catalog.round(v, 12)) $$;

CREATE FUNCTION velor_host.mod(m numeric, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN n = 0 THEN m ELSE pg_catalog.round(m - n * pg_catalog.trunc(m / n), 12) END
$$;

DROP FUNCTION velor_host.sign(double precision);
CREATE FUNCTION velor_host.sign(v numeric) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.sign(v)::integer $$;

CREATE FUNCTION velor_host.greatest(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END
$$;

CREATE FUNCTION velor_host.least(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(v) x) END
$$;

CREATE FUNCTION velor_host.decode_eq(a text, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a IS NOT DISTINCT FROM b $$;

-- DECODE compares a text with a number as numbers.
CREATE FUNCTION velor_host.decode_eq(a text, b numeric) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT velor_host.to_number(a) IS NOT DISTINCT FROM b $$;

CREATE FUNCTION velor_host.decode_eq(a numeric, b text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a IS NOT DISTINCT FROM velor_host.to_number(b) $$;

-- ---------------------------------------------------------------- texts

CREATE FUNCTION velor_host.initcap(s text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.initcap(s), '') $$;

CREATE FUNCTION velor_host.substr(s text, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN trunc(pos) < 0 AND -trunc(pos) > length(s) THEN NULL
                ELSE nullif(substring(s FROM (CASE WHEN trunc(pos) = 0 THEN 1
                                                   WHEN trunc(pos) < 0 THEN length(s) + trunc(pos) + 1
                                                   ELSE trunc(pos) END)::integer), '') END
$$;

CREATE FUNCTION velor_host.substr(s text, pos numeric, len numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN trunc(len) < 1 OR (trunc(pos) < 0 AND -trunc(pos) > length(s)) THEN NULL
                ELSE nullif(substring(s FROM (CASE WHEN trunc(pos) = 0 THEN 1
                                                   WHEN trunc(pos) < 0 THEN length(s) + trunc(pos) + 1
                                                   ELSE trunc(pos) END)::integer
                                        FOR least(trunc(len), 2147483647)::integer), '') END
$$;

CREATE FUNCTION velor_host.substr(s numeric, pos numeric) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT velor_host.substr(velor_host.velor_text(s), pos) $$;

CREATE FUNCTION velor_host.substr(s numeric, pos numeric, len numeric) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT velor_host.substr(velor_host.velor_text(s), pos, len) $$;

CREATE FUNCTION velor_host.instr(s text, sub text, pos numeric DEFAULT 1, occ numeric DEFAULT 1) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    p integer := trunc(pos);
    n integer := trunc(occ);
    found integer := 0;
    k integer;
BEGIN
    IF p = 0 OR n < 1 THEN
        RETURN 0;
    END IF;
    IF p > 0 THEN
        k := p;
        WHILE n > 0 LOOP
            found := strpos(substring(s FROM k), sub);
            IF found = 0 THEN
                RETURN 0;
            END IF;
            found := found + k - 1;
            k := found + 1;
            n := n - 1;
        END LOOP;
        RETURN found;
    END IF;
    k := length(s) + p + 1;  -- last position a match may start at
    WHILE k >= 1 LOOP
        IF substring(s FROM k FOR length(sub)) = sub THEN
            n := n - 1;
            IF n = 0 THEN
                RETURN k;
            END IF;
        END IF;
        k := k - 1;
    END LOOP;
    RETURN 0;
END $$;

CREATE FUNCTION velor_host.pad(s text, len numeric, fill text, left_side boolean) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    n integer;
BEGIN
    IF s IS NULL OR len IS NULL OR fill IS NULL OR fill = '' THEN
        RETURN NULL;
    END IF;
    -- The result never grows past the longest text the host gives.
    n := least(trunc(len), velor_host.text_limit());
    IF n <= 0 THEN
        RETURN NULL;
    END IF;
    RETURN nullif(CASE WHEN left_side THEN pg_catalog.lpad(s, n, fill) ELSE pg_catalog.rpad(s, n, fill) END, '');
END $$;

CREATE FUNCTION velor_host.lpad(s text, len numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.pad(s, len, fill, true) $$;
CREATE FUNCTION velor_host.rpad(s text, len numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.pad(s, len, fill, false) $$;
CREATE FUNCTION velor_host.lpad(s numeric, len numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.pad(velor_host.velor_text(s), len, fill, true) $$;
CREATE FUNCTION velor_host.rpad(s numeric, len numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.pad(velor_host.velor_text(s), len, fill, false) $$;

-- ---------------------------------------------------------------- dates

CREATE FUNCTION velor_host.in_calendar(d double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT velor_host.velor_checked_date(d) $$;

-- The unit of a TRUNC/ROUND date format.
CREATE FUNCTION velor_host.date_unit(fmt text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    f text := upper(btrim(fmt));
BEGIN
    RETURN CASE
        WHEN f = 'MI' THEN 'minute'
        WHEN f IN ('HH', 'HH12', 'HH24') THEN 'hour'
        WHEN f IN ('DD', 'DDD', 'J') THEN 'day'
        WHEN f IN ('DAY', 'DY', 'D') THEN 'week'
        WHEN f IN ('MM', 'MON', 'MONTH', 'RM') THEN 'month'
        WHEN f = 'Q' THEN 'quarter'
        WHEN f IN ('YYYY', 'SYYYY', 'YYY', 'YY', 'Y', 'YEAR', 'SYEAR', 'RRRR', 'RR') THEN 'year'
        ELSE velor_host.fail('ORA-01821: date format not recognized')::text
    END;
END $$;

CREATE FUNCTION velor_host.trunc_date(d double precision, unit text) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT velor_host.day_count(CASE unit
        WHEN 'week' THEN date_trunc('day', t) - extract(dow FROM t)::integer * interval '1 day'
        ELSE date_trunc(unit, t) END)
    FROM (SELECT velor_host.to_timestamp_dc(velor_host.velor_checked_date(d)) AS t) x
$$;

CREATE FUNCTION velor_host.trunc(d double precision, fmt text) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT velor_host.trunc_date(d, velor_host.date_unit(fmt)) $$;

-- The unit's start nearest to the date, halves going up, as the host rounds.
CREATE FUNCTION velor_host.round(d double precision, fmt text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    unit text := velor_host.date_unit(fmt);
    start double precision := velor_host.trunc_date(d, unit);
    t timestamp := velor_host.to_timestamp_dc(d);
    s timestamp := velor_host.to_timestamp_dc(start);
    step interval;
BEGIN
    IF unit IN ('month', 'quarter', 'year') THEN
        step := CASE unit WHEN 'month' THEN interval '1 month' WHEN 'quarter' THEN interval '3 months'
                          ELSE interval '1 year' END;
        IF (unit = 'month' AND extract(day FROM t) >= 16)
           OR (unit = 'quarter' AND (extract(month FROM t) - extract(month FROM s) > 1
                                     OR (extract(month FROM t) - extract(month FROM s) = 1 AND extract(day FROM t) >= 16)))
           OR (unit = 'year' AND extract(month FROM t) >= 7) THEN
            RETURN velor_host.day_count(s + step);
        END IF;
        RETURN start;
    END IF;
    step := CASE unit WHEN 'minute' THEN interval '1 minute' WHEN 'hour' THEN interval '1 hour'
                      WHEN 'day' THEN interval '1 day' ELSE interval '7 days' END;
    IF d - start >= (velor_host.day_count(s + step) - start) / 2 THEN
        RETURN velor_host.day_count(s + step);
    END IF;
    RETURN start;
END $$;

CREATE FUNCTION velor_host.add_months(d double precision, n numeric) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    t timestamp := velor_host.to_timestamp_dc(velor_host.velor_checked_date(d));
    last_day boolean := (date_trunc('month', t) + interval '1 month' - interval '1 day')::date = t::date;
    months integer;
    r timestamp;
BEGIN
    IF abs(n) > 200000 THEN
        PERFORM velor_host.fail('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
    END IF;
    months := extract(year FROM t)::integer * 12 + extract(month FROM t)::integer - 1 + trunc(n)::integer;
    IF months < 12 OR months >= 120000 THEN
        PERFORM velor_host.fail('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
    END IF;
    r := t + make_interval(months => trunc(n)::integer);  -- the month's last day when the day does not exist
    IF last_day THEN
        r := date_trunc('month', r) + interval '1 month' - interval '1 day' + (t - date_trunc('day', t));
    END IF;
    RETURN velor_host.day_count(r);
END $$;

CREATE FUNCTION velor_host.last_day(d double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT velor_host.day_count(date_trunc('month', t) + interval '1 month' - interval '1 day' + (t - date_trunc('day', t)))
    FROM (SELECT velor_host.to_timestamp_dc(velor_host.velor_checked_date(d)) AS t) x
$$;

CREATE FUNCTION velor_host.months_between(d1 double precision, d2 double precision) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    a timestamp := velor_host.to_timestamp_dc(d1);
    b timestamp := velor_host.to_timestamp_dc(d2);
    months numeric := (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b);
    a_last boolean := (date_trunc('month', a) + interval '1 month' - interval '1 day')::date = a::date;
    b_last boolean := (date_trunc('month', b) + interval '1 month' - interval '1 day')::date = b::date;
BEGIN
    IF extract(day FROM a) = extract(day FROM b) OR (a_last AND b_last) THEN
        RETURN months;
    END IF;
    RETURN pg_catalog.round(months + ((extract(day FROM a) + (d1 - floor(d1))::numeric)
                                      - (extract(day FROM b) + (d2 - floor(d2))::numeric)) / 31, 14);
END $$;

-- Month and day names in the session's date language.
CREATE FUNCTION velor_host.month_name(m integer, language text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE WHEN language ILIKE '%PORTUGUESE%'
                 THEN ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO',
                            'OUTUBRO','NOVEMBRO','DEZEMBRO']
                 ELSE ARRAY['JANUARY','FEBRUARY','MARCH','APRIL','MAY','JUNE','JULY','AUGUST','SEPTEMBER',
                            'OCTOBER','NOVEMBER','DECEMBER'] END)[m]
$$;

CREATE FUNCTION velor_host.day_name(dow integer, language text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT (CASE WHEN language ILIKE '%PORTUGUESE%'
                 THEN ARRAY['DOMINGO','SEGUNDA-FEIRA','TERÇA-FEIRA','QUARTA-FEIRA','QUINTA-FEIRA','SEXTA-FEIRA','SÁBADO']
                 ELSE ARRAY['SUNDAY','MONDAY','TUESDAY','WEDNESDAY','THURSDAY','FRIDAY','SATURDAY'] END)[dow + 1]
$$;

CREATE FUNCTION velor_host.date_language() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(nullif(current_setting('velor.nls_date_language', true), ''), 'AMERICAN')
$$;

CREATE FUNCTION velor_host.date_format() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(nullif(current_setting('velor.nls_date_format', true), ''), 'DD-MON-RR')
$$;

-- Upper, capitalised or lower, after the letters of the format element.
CREATE FUNCTION velor_host.apply_case(word text, element text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN length(element) >= 2 AND substr(element, 1, 1) <> lower(substr(element, 1, 1))
                     AND substr(element, 2, 1) <> lower(substr(element, 2, 1)) THEN upper(word)
                WHEN substr(element, 1, 1) <> lower(substr(element, 1, 1)) THEN pg_catalog.initcap(lower(word))
                ELSE lower(word) END
$$;

-- Whether every letter of a date format belongs to an element the host knows.
CREATE FUNCTION velor_host.date_mask_known(fmt text) RETURNS boolean
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT regexp_replace(upper(regexp_replace(fmt, '"[^"]*"', '', 'g')),
                          '(FM|YYYY|RRRR|YY|RR|MONTH|MON|MM|DAY|DY|DDD|DD|D|HH24|HH12|HH|MI|SS|AM|PM|Q|WW|W|[^A-Z])', '', 'g') = ''
$$;

CREATE FUNCTION velor_host.format_date(d double precision, fmt text, language text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    t timestamp := velor_host.to_timestamp_dc(d);
    pt boolean := language ILIKE '%PORTUGUESE%';
    up text := upper(fmt);
    out text := '';
    i integer := 1;
    n integer := length(fmt);
    fm boolean := false;
    e text;
    k integer;
    h integer;
BEGIN
    WHILE i <= n LOOP
        e := substr(fmt, i, 2);
        IF substr(fmt, i, 1) = '"' THEN
            k := strpos(substr(fmt, i + 1), '"');
            IF k = 0 THEN
                out := out || substr(fmt, i + 1);
                i := n + 1;
            ELSE
                out := out || substr(fmt, i + 1, k - 1);
                i := i + k + 1;
            END IF;
        ELSIF substr(up, i, 2) = 'FM' THEN
            fm := NOT fm; i := i + 2;
        ELSIF substr(up, i, 4) IN ('YYYY', 'RRRR') THEN
            out := out || CASE WHEN fm THEN extract(year FROM t)::integer::text
                               ELSE lpad(extract(year FROM t)::integer::text, 4, '0') END;
            i := i + 4;
        ELSIF substr(up, i, 2) IN ('YY', 'RR') THEN
            out := out || CASE WHEN fm THEN (extract(year FROM t)::integer % 100)::text
                               ELSE lpad((extract(year FROM t)::integer % 100)::text, 2, '0') END;
            i := i + 2;
        ELSIF substr(up, i, 5) = 'MONTH' THEN
            out := out || CASE WHEN fm THEN velor_host.apply_case(velor_host.month_name(extract(month FROM t)::integer, language), e)
                               ELSE rpad(velor_host.apply_case(velor_host.month_name(extract(month FROM t)::integer, language), e), 9) END;
            i := i + 5;
        ELSIF substr(up, i, 3) = 'MON' THEN
            out := out || velor_host.apply_case(left(velor_host.month_name(extract(month FROM t)::integer, language), 3), e);
            i := i + 3;
        ELSIF substr(up, i, 2) = 'MM' THEN
            out := out || CASE WHEN fm THEN extract(month FROM t)::integer::text ELSE to_char(t, 'MM') END;
            i := i + 2;
        ELSIF substr(up, i, 3) = 'DAY' THEN
            out := out || CASE WHEN fm THEN velor_host.apply_case(velor_host.day_name(extract(dow FROM t)::integer, language), e)
                               ELSE rpad(velor_host.apply_case(velor_host.day_name(extract(dow FROM t)::integer, language), e),
                                         CASE WHEN pt THEN 13 ELSE 9 END) END;
            i := i + 3;
        ELSIF substr(up, i, 2) = 'DY' THEN
            out := out || velor_host.apply_case(left(velor_host.day_name(extract(dow FROM t)::integer, language), 3), e);
            i := i + 2;
        ELSIF substr(up, i, 3) = 'DDD' THEN
            out := out || CASE WHEN fm THEN extract(doy FROM t)::integer::text ELSE to_char(t, 'DDD') END;
            i := i + 3;
        ELSIF substr(up, i, 2) = 'DD' THEN
            out := out || CASE WHEN fm THEN extract(day FROM t)::integer::text ELSE to_char(t, 'DD') END;
            i := i + 2;
        ELSIF substr(up, i, 2) = 'WW' THEN  -- weeks of the year from 1 January
            k := (extract(doy FROM t)::integer - 1) / 7 + 1;
            out := out || CASE WHEN fm THEN k::text ELSE lpad(k::text, 2, '0') END;
            i := i + 2;
        ELSIF substr(up, i, 1) = 'W' THEN  -- weeks of the month from its first day
            out := out || ((extract(day FROM t)::integer - 1) / 7 + 1)::text;
            i := i + 1;
        ELSIF substr(up, i, 1) = 'D' THEN
            out := out || (extract(dow FROM t)::integer + 1)::text;
            i := i + 1;
        ELSIF substr(up, i, 4) = 'HH24' THEN
            out := out || CASE WHEN fm THEN extract(hour FROM t)::integer::text ELSE to_char(t, 'HH24') END;
            i := i + 4;
        ELSIF substr(up, i, 2) = 'HH' THEN
            h := CASE WHEN extract(hour FROM t)::integer % 12 = 0 THEN 12 ELSE extract(hour FROM t)::integer % 12 END;
            out := out || CASE WHEN fm THEN h::text ELSE lpad(h::text, 2, '0') END;
            i := i + CASE WHEN substr(up, i, 4) = 'HH12' THEN 4 ELSE 2 END;
        ELSIF substr(up, i, 2) = 'MI' THEN
            out := out || CASE WHEN fm THEN extract(minute FROM t)::integer::text ELSE to_char(t, 'MI') END;
            i := i + 2;
        ELSIF substr(up, i, 2) = 'SS' THEN
            out := out || CASE WHEN fm THEN floor(extract(second FROM t))::integer::text ELSE to_char(t, 'SS') END;
            i := i + 2;
        ELSIF substr(up, i, 2) IN ('AM', 'PM') THEN
            out := out || CASE WHEN extract(hour FROM t) < 12 THEN 'AM' ELSE 'PM' END;
            i := i + 2;
        ELSIF substr(up, i, 1) = 'Q' THEN
            out := out || extract(quarter FROM t)::integer::text;
            i := i + 1;
        ELSE
            out := out || substr(fmt, i, 1);
            i := i + 1;
        END IF;
    END LOOP;
    RETURN nullif(out, '');
END $$;

-- A number by a mask of 9, 0, '.', 'D', ',', 'G' and FM; '#' when it does
-- not fit. D and G write the session's numeric characters.
CREATE FUNCTION velor_host.format_number(v numeric, fmt text) RETURNS text
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    f text := fmt;
    dec text := left(velor_host.numeric_characters(), 1);
    grp text := substr(velor_host.numeric_characters(), 2, 1);
    fm boolean := upper(left(fmt, 2)) = 'FM';
    point integer;
    int_fmt text;
    frac_fmt text;
    frac_digits integer;
    r numeric;
    fixed text;
    int_digits text;
    frac_part text;
    zero_int boolean;
    slots integer;
    first_zero integer;
    out text := '';
    di integer;
    blank_lead boolean := false;
    c text;
    k integer;
    fd integer;
BEGIN
    IF fm THEN
        f := substr(f, 3);
    END IF;
    point := strpos(f, '.');
    IF point = 0 THEN
        point := strpos(upper(f), 'D');
    END IF;
    int_fmt := CASE WHEN point = 0 THEN f ELSE left(f, point - 1) END;
    frac_fmt := CASE WHEN point = 0 THEN '' ELSE substr(f, point + 1) END;
    frac_digits := length(regexp_replace(frac_fmt, '[^90]', '', 'g'));
    r := pg_catalog.round(v, frac_digits);
    fixed := to_char(abs(r), 'FM999999999999999999999999999990' || CASE WHEN frac_digits > 0 THEN '.' || repeat('0', frac_digits) ELSE '' END);
    int_digits := split_part(fixed, '.', 1);
    frac_part := CASE WHEN frac_digits > 0 THEN split_part(fixed, '.', 2) ELSE '' END;
    zero_int := int_digits = '0';
    IF zero_int AND (frac_digits > 0 OR int_fmt = '') THEN
        int_digits := '';  -- the host prints ".5", not "0.5"
    END IF;
    slots := length(regexp_replace(int_fmt, '[^90]', '', 'g'));
    IF length(int_digits) > slots THEN
        RETURN repeat('#', length(fmt) + 1);
    END IF;
    IF zero_int AND int_digits = '' AND frac_digits = 0 THEN
        int_digits := '0';
    END IF;
    first_zero := strpos(int_fmt, '0');
    di := length(int_digits);
    FOR k IN REVERSE length(int_fmt)..1 LOOP
        c := substr(int_fmt, k, 1);
        IF c IN ('9', '0') THEN
            IF di >= 1 THEN
                out := substr(int_digits, di, 1) || out;
                di := di - 1;
            ELSIF first_zero > 0 AND k >= first_zero THEN
                out := '0' || out;
            ELSE
                out := ' ' || out;
                blank_lead := true;
            END IF;
        ELSIF c IN (',', 'G', 'g') THEN
            out := CASE WHEN blank_lead OR (di < 1 AND NOT (first_zero > 0 AND k > first_zero)) THEN ' '
                        WHEN c = ',' THEN ',' ELSE grp END || out;
        ELSE
            out := c || out;
        END IF;
    END LOOP;
    k := 1;
    WHILE k <= length(out) AND substr(out, k, 1) = ' ' LOOP
        k := k + 1;
    END LOOP;
    out := left(out, k - 1) || CASE WHEN r < 0 THEN '-' ELSE ' ' END || substr(out, k);
    IF point > 0 THEN
        out := out || CASE WHEN substr(f, point, 1) = '.' THEN '.' ELSE dec END;
        fd := 1;
        FOR k IN 1..length(frac_fmt) LOOP
            c := substr(frac_fmt, k, 1);
            IF c IN ('9', '0') THEN
                out := out || substr(frac_part, fd, 1);
                fd := fd + 1;
            ELSE
                out := out || c;
            END IF;
        END LOOP;
    END IF;
    IF fm THEN
        out := btrim(out);
    END IF;
    RETURN nullif(out, '');
END $$;

CREATE FUNCTION velor_host.to_char(v numeric) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT velor_host.velor_text(v) $$;

CREATE FUNCTION velor_host.to_char(v double precision) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT velor_host.velor_text(v) $$;

CREATE FUNCTION velor_host.to_char(v text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT v $$;

CREATE FUNCTION velor_host.velor_to_char_general(v double precision, fmt text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF v IS NULL OR fmt IS NULL THEN
        RETURN NULL;
    END IF;
    IF fmt !~ '[90]' THEN
        IF NOT velor_host.date_mask_known(fmt) THEN
            PERFORM velor_host.fail('ORA-01821: date format not recognized');
        END IF;
        RETURN velor_host.format_date(velor_host.velor_checked_date(v), fmt, velor_host.date_language());
    END IF;
    RETURN velor_host.format_number(v::numeric, fmt);
END $$;

-- A date mask of the common elements only (YYYY, RRRR, YY, RR, MM, DDD, DD,
-- HH24, MI, SS, separators, at most one MON) as the server's own to_char
-- mask: {mask before MON, the case of MON ('AB', 'Ab', 'ab') or '', mask
-- after MON}. NULL for any other mask, which goes the general way. Each
-- element is quoted apart ("") so that the server reads the elements as the
-- host does (RRYY is two years, not one). A constant mask is planned once
-- per statement.
CREATE FUNCTION velor_host.date_mask_plan(fmt text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    up text := upper(fmt);
    parts text[] := ARRAY['', '', ''];
    part integer := 1;
    i integer := 1;
    e text;
    c text;
BEGIN
    IF fmt IS NULL THEN
        RETURN NULL;
    END IF;
    WHILE i <= length(fmt) LOOP
        e := NULL;
        IF substr(up, i, 4) IN ('YYYY', 'RRRR') THEN
            e := 'YYYY'; i := i + 4;
        ELSIF substr(up, i, 2) IN ('YY', 'RR') THEN
            e := 'YY'; i := i + 2;
        ELSIF substr(up, i, 5) = 'MONTH' THEN
            RETURN NULL;
        ELSIF substr(up, i, 3) = 'MON' THEN
            IF part = 3 THEN
                RETURN NULL;
            END IF;
            parts[2] := velor_host.apply_case('ab', substr(fmt, i, 2));
            part := 3;
            i := i + 3;
            CONTINUE;
        ELSE
            -- The elements the server writes as the host does, longest first
            -- where one begins another.
            FOREACH c IN ARRAY ARRAY['MM', 'DDD', 'DD', 'HH24', 'MI', 'SS'] LOOP
                IF substr(up, i, length(c)) = c THEN
                    e := c;
                    EXIT;
                END IF;
            END LOOP;
            IF e IS NOT NULL THEN
                i := i + length(e);
            ELSE
                c := substr(fmt, i, 1);
                IF strpos(' /-.,:;', c) = 0 THEN
                    RETURN NULL;
                END IF;
                parts[part] := parts[part] || c;
                i := i + 1;
                CONTINUE;
            END IF;
        END IF;
        parts[part] := parts[part] || '""' || e;
    END LOOP;
    RETURN parts;
END $$;

-- The server's to_char of a day count by a planned mask; '' for an empty
-- mask, where the server's to_char gives NULL.
CREATE FUNCTION velor_host.velor_date_part_text(v double precision, mask text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN mask = '' THEN '' ELSE to_char(velor_host.to_timestamp_dc(velor_host.velor_checked_date(v)), mask) END
$$;

-- Plain SQL, so that the planner inlines it: a constant mask is planned once
-- per statement, and a planned mask costs the server's own to_char (the
-- month name is written out for each case, of which the plan keeps one).
CREATE FUNCTION velor_host.to_char(v double precision, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN velor_host.date_mask_plan(fmt) IS NULL THEN velor_host.velor_to_char_general(v, fmt)
                WHEN (velor_host.date_mask_plan(fmt))[2] = ''
                     THEN nullif(velor_host.velor_date_part_text(v, (velor_host.date_mask_plan(fmt))[1]), '')
                ELSE velor_host.velor_date_part_text(v, (velor_host.date_mask_plan(fmt))[1])
                     || CASE (velor_host.date_mask_plan(fmt))[2]
                            WHEN 'AB' THEN left(velor_host.month_name(extract(month FROM velor_host.to_timestamp_dc(velor_host.velor_checked_date(v)))::integer, velor_host.date_language()), 3)
                            WHEN 'Ab' THEN pg_catalog.initcap(lower(left(velor_host.month_name(extract(month FROM velor_host.to_timestamp_dc(velor_host.velor_checked_date(v)))::integer, velor_host.date_language()), 3)))
                            ELSE lower(left(velor_host.month_name(extract(month FROM velor_host.to_timestamp_dc(velor_host.velor_checked_date(v)))::integer, velor_host.date_language()), 3)) END
                     || velor_host.velor_date_part_text(v, (velor_host.date_mask_plan(fmt))[3]) END
$$;

CREATE FUNCTION velor_host.to_char(v numeric, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN fmt ~ '[90]' THEN velor_host.format_number(v, fmt) ELSE velor_host.to_char(v::double precision, fmt) END
$$;

CREATE FUNCTION velor_host.to_char(v text, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.to_char(velor_host.to_number(v), fmt) $$;

-- TO_CHAR of a value known to be a number: number masks only.
CREATE FUNCTION velor_host.velor_number_to_char(v numeric, fmt text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF v IS NULL OR fmt IS NULL THEN
        RETURN velor_host.to_char(v);
    END IF;
    IF fmt !~ '[90]' THEN
        PERFORM velor_host.fail('ORA-01481: invalid number format model');
    END IF;
    RETURN velor_host.format_number(v, fmt);
END $$;

-- Reads a date text by a format of DD, MM, MON, YYYY/RRRR, YY/RR, HH24/HH, MI, SS.
CREATE FUNCTION velor_host.parse_date(s text, fmt text, language text) RETURNS double precision
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    f text := upper(fmt);
    fi integer := 1;
    si integer := 1;
    y integer := extract(year FROM localtimestamp)::integer;
    mo integer := extract(month FROM localtimestamp)::integer;
    dd integer := 1;
    hh integer := 0;
    mi integer := 0;
    ss integer := 0;
    v integer;
    len integer;
    width integer;
    name text;
    names text[];
    twelve boolean := false;
    pm boolean := false;
BEGIN
    WHILE fi <= length(f) LOOP
        -- A text that ends where only time fields remain leaves them at zero.
        EXIT WHEN si > length(s) AND substr(f, fi) ~ '^(HH24|HH12|HH|MI|SS|AM|PM|[^A-Z0-9])*$';
        width := CASE WHEN substr(f, fi, 4) IN ('YYYY', 'RRRR') THEN 4
                      WHEN substr(f, fi, 4) IN ('HH24', 'HH12') THEN 2
                      WHEN substr(f, fi, 2) IN ('YY', 'RR', 'MM', 'DD', 'HH', 'MI', 'SS') THEN 2
                      ELSE 0 END;
        IF width > 0 AND substr(f, fi, 3) <> 'MON' THEN
            len := length(substring(substr(s, si) FROM '^[0-9]{1,' || width || '}'));
            IF len IS NULL THEN
                PERFORM velor_host.fail(CASE WHEN si > length(s)
                    THEN 'ORA-01840: input value not long enough for date format'
                    ELSE 'ORA-01858: a non-numeric character was found where a numeric was expected' END);
            END IF;
            v := substr(s, si, len)::integer;
            si := si + len;
            IF substr(f, fi, 4) IN ('YYYY', 'RRRR') THEN y := v; fi := fi + 4;
            ELSIF substr(f, fi, 2) IN ('YY', 'RR') THEN y := CASE WHEN v < 50 THEN 2000 + v ELSE 1900 + v END; fi := fi + 2;
            ELSIF substr(f, fi, 2) = 'MM' THEN mo := v; fi := fi + 2;
            ELSIF substr(f, fi, 2) = 'DD' THEN dd := v; fi := fi + 2;
            ELSIF substr(f, fi, 2) = 'HH' THEN
                hh := v;
                twelve := substr(f, fi, 4) <> 'HH24';
                fi := fi + CASE WHEN substr(f, fi, 4) IN ('HH24', 'HH12') THEN 4 ELSE 2 END;
            ELSIF substr(f, fi, 2) = 'MI' THEN mi := v; fi := fi + 2;
            ELSE ss := v; fi := fi + 2;
            END IF;
        ELSIF substr(f, fi, 3) = 'MON' THEN
            names := CASE WHEN language ILIKE '%PORTUGUESE%'
                          THEN ARRAY['JAN','FEV','MAR','ABR','MAI','JUN','JUL','AGO','SET','OUT','NOV','DEZ']
                          ELSE ARRAY['JAN','FEB','MAR','APR','MAY','JUN','JUL','AUG','SEP','OCT','NOV','DEC'] END;
            name := upper(substr(s, si, 3));
            mo := array_position(names, name);
            IF mo IS NULL THEN
                PERFORM velor_host.fail('ORA-01843: not a valid month');
            END IF;
            si := si + 3;
            IF substr(f, fi, 5) = 'MONTH' THEN
                WHILE si <= length(s) AND substr(s, si, 1) ~ '[[:alpha:]]' LOOP
                    si := si + 1;
                END LOOP;
                fi := fi + 5;
            ELSE
                fi := fi + 3;
            END IF;
        ELSIF substr(f, fi, 2) IN ('AM', 'PM') THEN
            IF upper(substr(s, si, 2)) NOT IN ('AM', 'PM') THEN
                PERFORM velor_host.fail('ORA-01855: AM/A.M. or PM/P.M. required');
            END IF;
            pm := upper(substr(s, si, 2)) = 'PM';
            si := si + 2;
            fi := fi + 2;
        ELSIF substr(f, fi, 1) ~ '[A-Z]' THEN
            PERFORM velor_host.fail('ORA-01821: date format not recognized');
        ELSE
            IF si <= length(s) AND substr(s, si, 1) !~ '[[:alnum:]]' THEN
                si := si + 1;
            END IF;
            fi := fi + 1;
        END IF;
    END LOOP;
    IF si <= length(s) THEN
        PERFORM velor_host.fail('ORA-01830: date format picture ends before converting entire input string');
    END IF;
    IF y = 0 THEN
        PERFORM velor_host.fail('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
    END IF;
    IF mo < 1 OR mo > 12 THEN
        PERFORM velor_host.fail('ORA-01843: not a valid month');
    END IF;
    IF dd < 1 OR dd > 31 THEN
        PERFORM velor_host.fail('ORA-01847: day of month must be between 1 and last day of month');
    END IF;
    IF dd > extract(day FROM make_date(y, mo, 1) + interval '1 month' - interval '1 day') THEN
        PERFORM velor_host.fail('ORA-01839: date not valid for month specified');
    END IF;
    IF twelve THEN
        IF hh < 1 OR hh > 12 THEN
            PERFORM velor_host.fail('ORA-01849: hour must be between 1 and 12');
        END IF;
        hh := hh % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
    END IF;
    IF hh > 23 THEN
        PERFORM velor_host.fail('ORA-01850: hour must be between 0 and 23');
    END IF;
    IF mi > 59 THEN
        PERFORM velor_host.fail('ORA-01851: minutes must be between 0 and 59');
    END IF;
    IF ss > 59 THEN
        PERFORM velor_host.fail('ORA-01852: seconds must be between 0 and 59');
    END IF;
    RETURN velor_host.day_count(make_timestamp(y, mo, dd, hh, mi, ss));
END $$;

CREATE FUNCTION velor_host.to_date(s text, fmt text) RETURNS double precision
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN s IS NULL OR fmt IS NULL THEN NULL
                ELSE velor_host.parse_date(btrim(s), fmt, velor_host.date_language()) END
$$;

CREATE FUNCTION velor_host.to_date(s text) RETURNS double precision
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.to_date(s, velor_host.date_format()) $$;

CREATE FUNCTION velor_host.to_date(d double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT d $$;

CREATE FUNCTION velor_host.to_date(d double precision, fmt text) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN fmt IS NULL THEN NULL ELSE d END $$;

-- A value where the host expects a date: a text is read by the session's
-- date format; numbers (day counts) pass.
CREATE FUNCTION velor_host.velor_as_date(s text) RETURNS double precision
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.to_date(s) $$;

CREATE FUNCTION velor_host.velor_as_date(d double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT d $$;

-- A date where the host expects a text: written by the session's date format.
CREATE FUNCTION velor_host.velor_date_text(d double precision) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT velor_host.format_date(velor_host.velor_checked_date(d), velor_host.date_format(), velor_host.date_language())
$$;

CREATE FUNCTION velor_host.velor_date_text(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT s $$;

-- ---------------------------------------------------------------- sequences
-- SCHEMA.NAME or NAME (in the connection's first schema); CURRVAL is the
-- session's last NEXTVAL of the sequence.

CREATE FUNCTION velor_host.sequence_regclass(written text) RETURNS regclass
LANGUAGE plpgsql STABLE AS $$
DECLARE
    r regclass;
BEGIN
    r := to_regclass(lower(CASE WHEN strpos(written, '.') > 0 THEN written
                                ELSE coalesce(nullif(current_setting('velor.default_schema', true), ''), 'velor')
                                     || '.' || written END));
    IF r IS NULL THEN
        PERFORM velor_host.fail('ORA-02289: sequence does not exist');
    END IF;
    RETURN r;
END $$;

CREATE FUNCTION velor_host.velor_nextval(written text) RETURNS bigint
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RETURN nextval(velor_host.sequence_regclass(written));
EXCEPTION WHEN sequence_generator_limit_exceeded THEN
    PERFORM velor_host.fail(format('ORA-08004: sequence %s.NEXTVAL %s and cannot be instantiated',
                                   upper(split_part(written, '.', -1)),
                                   CASE WHEN SQLERRM LIKE '%maximum%' THEN 'exceeds MAXVALUE' ELSE 'goes below MINVALUE' END));
END $$;

CREATE FUNCTION velor_host.velor_currval(written text) RETURNS bigint
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RETURN currval(velor_host.sequence_regclass(written));
EXCEPTION WHEN object_not_in_prerequisite_state THEN
    PERFORM velor_host.fail(format('ORA-08002: sequence %s.CURRVAL is not yet defined in this session',
                                   upper(split_part(written, '.', -1))));
END $$;

CREATE FUNCTION velor_host.velor_number_to_char(v double precision, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.velor_number_to_char(v::numeric, fmt) $$;

CREATE FUNCTION velor_host.length(s text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.length(s), 0) $$;

CREATE FUNCTION velor_host.length(v numeric) RETURNS integer
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.length(velor_host.velor_text(v)) $$;

-- ---------------------------------------------------------------- texts without the empty text
-- The host has no empty text: where the server's own function gives '', the
-- host gives NULL. A number in place of a text is written as TO_CHAR writes it.

-- REPLACE: a NULL or missing replacement removes the search text; a NULL
-- search leaves the text as it is.
CREATE FUNCTION velor_host.replace(s text, search text, repl text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN s IS NULL THEN NULL
                WHEN search IS NULL OR search = '' THEN nullif(s, '')
                ELSE nullif(pg_catalog.replace(s, search, coalesce(repl, '')), '') END
$$;

CREATE FUNCTION velor_host.replace(s numeric, search text, repl text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.replace(velor_host.velor_text(s), search, repl) $$;

CREATE FUNCTION velor_host.ltrim(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.ltrim(s, chars), '') $$;

CREATE FUNCTION velor_host.ltrim(s numeric, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT velor_host.ltrim(velor_host.velor_text(s), chars) $$;

CREATE FUNCTION velor_host.rtrim(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rtrim(s, chars), '') $$;

CREATE FUNCTION velor_host.rtrim(s numeric, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT velor_host.rtrim(velor_host.velor_text(s), chars) $$;

-- TRIM([LEADING|TRAILING|BOTH] [c] FROM s) as the translation writes it:
-- side 'L', 'T' or 'B'; c is one character.
CREATE FUNCTION velor_host.velor_trim(side text, c text, s text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF c IS NULL OR s IS NULL THEN
        RETURN NULL;
    END IF;
    IF pg_catalog.length(c) <> 1 THEN
        PERFORM velor_host.fail('ORA-30001: trim set should have only one character');
    END IF;
    RETURN nullif(CASE side WHEN 'L' THEN pg_catalog.ltrim(s, c)
                            WHEN 'T' THEN pg_catalog.rtrim(s, c)
                            ELSE pg_catalog.btrim(s, c) END, '');
END $$;

CREATE FUNCTION velor_host.velor_trim(side text, c text, s numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT velor_host.velor_trim(side, c, velor_host.velor_text(s)) $$;

CREATE FUNCTION velor_host.translate(s text, from_set text, to_set text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.translate(s, from_set, to_set), '') $$;

CREATE FUNCTION velor_host.translate(s numeric, from_set text, to_set text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT velor_host.translate(velor_host.velor_text(s), from_set, to_set) $$;

-- ---------------------------------------------------------------- stored dates

-- The tables hold the host's DATE as timestamp(0); the translated statements
-- compute with day counts. These give the same double as the embedded
-- engine's day count of the same moment (whole days plus the seconds of the
-- day over 86400), so both engines compare and print alike.
CREATE FUNCTION velor_host.day_count_of(t timestamp) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT (t::date - date '1899-12-30')::double precision + date_part('epoch', t::time) / 86400.0
$$;

-- The moment a day count stands for, at the nearest whole second: what a
-- DATE column keeps of a value stored into it.
CREATE FUNCTION velor_host.stored_date(d double precision) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT (timestamp '1899-12-30' + floor(d) * interval '1 day'
            + floor((d - floor(d)) * 86400 + 0.5) * interval '1 second')::timestamp(0)
$$;

-- The moment a day count stands for, unrounded (to the microsecond): the
-- bound a DATE column is compared with, so that the comparison gives what
-- the day counts' would and an index on the column serves it.
CREATE FUNCTION velor_host.date_bound(d double precision) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT timestamp '1899-12-30' + d * interval '1 day'
$$;
