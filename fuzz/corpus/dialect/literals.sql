select 'it''s' "Nome", /* c */ to_date('05/01/2026','DD/MM/YYYY') -- fim
from dual where x = :x and y = :X