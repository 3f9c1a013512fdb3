-- wrk: as post.lua, the form body taking turns request after request
-- between WRK_BODY and WRK_BODY2 (a save of two texts of one record, so
-- that each save changes it and commits).
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local bodies = {os.getenv("WRK_BODY") or "", os.getenv("WRK_BODY2") or ""}
local turn = 0

function request()
  turn = 1 - turn
  return wrk.format(nil, nil, nil, bodies[turn + 1])
end
