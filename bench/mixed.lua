-- wrk: a mixed load of clerks, one connection a thread (run with as many
-- threads as connections: -tN -cN), each connection a clerk of its own who
-- goes round the requests of the file MIX_FILE, one after another.
--
-- MIX_FILE: one request a line, "NAME|MODULE|TIMES|EXPECT|DATOSH" with
-- DATOSH url-encoded: the request is posted TIMES times in each round of
-- the clerk, and its answer counts as refused unless it is HTTP 200 and
-- holds EXPECT.  Two names are made anew at each post:
--   receipt  (cash-receipt-posting): DATOSH is the datosh up to the voucher
--            number, MIX_RECEIPT_TAIL the rest after it; each receipt has a
--            voucher number of its own (MIX_VOUCHERS a clerk, then they come
--            round again and a resent receipt changes nothing) and two lines:
--            cash in, and a payment on one of the clerk's MIX_INVOICES
--            invoices (P1CKKKK: clerk C's invoice KKKK; ten clerks at most), which rewrites
--            the invoice's header;
--   patient  (patient-record-save, modify): DATOSH is the datosh up to the
--            patient's code; the clerk's patient MEMPAC<clerk> is saved with
--            items that change from one save to the next.
-- At the end it prints, for each name, "NAME answers: N refused: N", and
-- the first refusal of each name.
local clerks = {}
local next_clerk = 0

function setup(thread)
  thread:set("clerk", next_clerk)
  next_clerk = next_clerk + 1
  table.insert(clerks, thread)
end

local entries = {}
local round = {}
for l in io.lines(os.getenv("MIX_FILE")) do
  local name, module, times, expect, datosh = l:match("^([^|]*)|([^|]*)|([^|]*)|([^|]*)|(.*)$")
  if name then
    local e = {name = name, path = "/" .. module, expect = expect, datosh = datosh}
    table.insert(entries, e)
    for _ = 1, tonumber(times) do table.insert(round, e) end
  end
end

local receipt_tail = os.getenv("MIX_RECEIPT_TAIL") or ""
local invoices = tonumber(os.getenv("MIX_INVOICES") or "2500")
local vouchers = tonumber(os.getenv("MIX_VOUCHERS") or "120000")
local headers = {["Content-Type"] = "application/x-www-form-urlencoded"}
local at = 0
local receipts = 0
local saves = 0
local pending = nil
answers = {}
refused = {}
first_refusal = {}
for _, e in ipairs(entries) do
  answers[e.name] = 0
  refused[e.name] = 0
end

local function line(account, invoice, amount, text)
  return account .. "%7C0000%7C0800123456%7CP%7C" .. invoice .. "%7C" .. amount .. "%7C0%7C" .. text .. "%7C%7C0%7C"
end

-- The items of a patient's save after the code: 81 of them, item 6 on.
local function patient_items(n)
  local items = {}
  for i = 6, 86 do items[#items + 1] = "" end
  items[1] = "CC"                                  -- 6 tipo_id
  items[3] = "MEMORIA"                             -- 8 first surname
  items[4] = string.format("S%06d", n % 1000000)   -- 9 second surname
  items[5] = "PACIENTE"                            -- 10 first name
  items[7] = "19800101"                            -- 12 birth
  items[9] = (n % 2 == 0) and "F" or "M"           -- 14 sex
  items[15] = string.format("CALLE %d", n % 100)   -- 20 address
  items[18] = "11001"                              -- 23 city
  return table.concat(items, "%7C")
end

function request()
  at = at % #round + 1
  local e = round[at]
  -- One request in flight a connection: a request made again on a new
  -- connection (wrk makes it anew when one is closed) takes the place of the
  -- one left unanswered.
  pending = e
  local body
  if e.name == "receipt" then
    local voucher = string.format("%06d", clerk * vouchers + receipts % vouchers)
    local invoice = string.format("1%d%04d", clerk, receipts % invoices)
    receipts = receipts + 1
    body = "datosh=" .. e.datosh .. voucher .. receipt_tail ..
           "&LIN-001=" .. line("11050500001", invoice, "100.00", "CAJA") ..
           "&LIN-002=" .. line("13051000001", invoice, "-100.00", "ABONO")
  elseif e.name == "patient" then
    saves = saves + 1
    body = "datosh=" .. e.datosh .. string.format("MEMPAC%d", clerk) .. "%7C" .. patient_items(saves)
  else
    body = "datosh=" .. e.datosh
  end
  return wrk.format("POST", e.path, headers, body)
end

function response(status, headers, body)
  local e = pending
  if not e then return end
  pending = nil
  local name = e.name
  answers[name] = answers[name] + 1
  if status ~= 200 or not body:find(e.expect, 1, true) then
    refused[name] = refused[name] + 1
    if not first_refusal[name] then first_refusal[name] = status .. " " .. string.sub(body, 1, 200) end
  end
end

function done(summary, latency, requests)
  for _, e in ipairs(entries) do
    local a, r, f = 0, 0, nil
    for _, t in ipairs(clerks) do
      a = a + (t:get("answers")[e.name] or 0)
      r = r + (t:get("refused")[e.name] or 0)
      f = f or t:get("first_refusal")[e.name]
    end
    io.write(string.format("%s answers: %d refused: %d\n", e.name, a, r))
    if f then io.write(e.name .. " first refusal: " .. f:gsub("[\r\n]", " ") .. "\n") end
  end
  io.write(string.format("max-ms: %.1f\n", latency.max / 1000))
end
