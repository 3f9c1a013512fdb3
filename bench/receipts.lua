-- wrk: cash receipts (cash-receipt-posting), one connection a thread (run
-- with as many threads as connections: -tN -cN), each connection a clerk
-- of its own.  Each receipt has a voucher number of its own and two lines:
-- cash in, and a payment on one of the clerk's invoices (P1CCCKK: clerk
-- CCC's invoice KK, of RECEIPT_INVOICES a clerk), which rewrites the
-- invoice's header.  RECEIPT_SHARE clerks (1) take the invoices of the same
-- clerk, so that they wait for each other's records.
--
-- Environment: RECEIPT_DATOSH_HEAD, the datosh up to the voucher number
-- (url-encoded, ending in "%7C"); RECEIPT_DATOSH_TAIL, the rest after it;
-- RECEIPT_INVOICES (4); RECEIPT_SHARE (1).
-- At the end it prints "answers: N refused: N status51: N" over every
-- connection: an answer that is not HTTP 200 with "PROCESO TERMINADO" is
-- refused, and "51" among its words is counted on its own.
local clerks = {}
local next_clerk = 0

function setup(thread)
  thread:set("clerk", next_clerk)
  next_clerk = next_clerk + 1
  table.insert(clerks, thread)
end

local head = os.getenv("RECEIPT_DATOSH_HEAD") or ""
local tail = os.getenv("RECEIPT_DATOSH_TAIL") or ""
local invoices = tonumber(os.getenv("RECEIPT_INVOICES") or "4")
local share = tonumber(os.getenv("RECEIPT_SHARE") or "1")
local count = 0
answers = 0
refused = 0
status51 = 0
first_refusal = ""

local function line(account, invoice, amount, text)
  return account .. "%7C0000%7C0800123456%7CP%7C" .. invoice .. "%7C" .. amount .. "%7C0%7C" .. text .. "%7C%7C0%7C"
end

function request()
  count = count + 1
  -- Voucher numbers: 15,000 a clerk, six digits.
  local voucher = string.format("%06d", clerk * 15000 + count % 15000)
  local owner = math.floor(clerk / share)
  local invoice = string.format("1%03d%02d", owner, count % invoices)
  local body = "datosh=" .. head .. voucher .. tail ..
               "&LIN-001=" .. line("11050500001", invoice, "100.00", "CAJA") ..
               "&LIN-002=" .. line("13051000001", invoice, "-100.00", "ABONO")
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end

function response(status, headers, body)
  answers = answers + 1
  if status ~= 200 or not body:find("PROCESO TERMINADO", 1, true) then
    refused = refused + 1
    if body:find("%f[%w]51%f[%W]") then status51 = status51 + 1 end
    if first_refusal == "" then first_refusal = string.sub(body, 1, 200) end
  end
end

function done(summary, latency, requests)
  local a, r, s, f = 0, 0, 0, ""
  for _, t in ipairs(clerks) do
    a = a + t:get("answers")
    r = r + t:get("refused")
    s = s + t:get("status51")
    if f == "" then f = t:get("first_refusal") end
  end
  io.write(string.format("answers: %d refused: %d status51: %d max-ms: %.1f\n", a, r, s, latency.max / 1000))
  if f ~= "" then io.write("first refusal: " .. f:gsub("\n", " ") .. "\n") end
end
