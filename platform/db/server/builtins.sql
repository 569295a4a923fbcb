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

CREATE FUNCTION velor_host.velor_divisor(d double precision) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF d = 0 THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01476: divisor is equal to zero', ERRCODE = 'P0001';
    END IF;
    RETURN d;
END $$;

CREATE FUNCTION velor_host.velor_divisor(d numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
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

CREATE FUNCTION velor_host.concat(VARIADIC parts text[]) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(array_to_string(parts, ''), '') $$;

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
