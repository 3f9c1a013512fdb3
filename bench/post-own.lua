-- wrk: procedure-save (modify), one connection a thread (run with as many
-- threads as connections: -tN -cN), each connection saving a procedure of
-- its own (OWN_FIRST + its number: 870000, 870001, ...), its description
-- taking turns between two texts, so that each save changes its record
-- and commits, and no two connections wait for each other's record.
--
-- Environment: OWN_HEAD, the datosh up to the procedure's code (url-encoded,
-- ending in "%7C"); OWN_TAIL, the rest after its description (from "%7C").
-- At the end it prints "answers: N refused: N" over every connection: an
-- answer that is not HTTP 200 with "REGISTRO MODIFICADO" is refused.
local next_id = 0
local threads = {}

function setup(thread)
  thread:set("id", next_id)
  next_id = next_id + 1
  table.insert(threads, thread)
end

local head = os.getenv("OWN_HEAD") or ""
local tail = os.getenv("OWN_TAIL") or ""
local turn = 0
answers = 0
refused = 0

function request()
  turn = 1 - turn
  local code = string.format("87%04d", id)
  local text = turn == 0 and "PROCEDIMIENTO+PROPIO+A" or "PROCEDIMIENTO+PROPIO+B"
  local body = "datosh=" .. head .. code .. "%7C" .. text .. tail
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end

function response(status, headers, body)
  answers = answers + 1
  if status ~= 200 or not body:find("REGISTRO MODIFICADO", 1, true) then refused = refused + 1 end
end

function done(summary, latency, requests)
  local a, r = 0, 0
  for _, t in ipairs(threads) do
    a = a + t:get("answers")
    r = r + t:get("refused")
  end
  io.write(string.format("answers: %d refused: %d\n", a, r))
end
