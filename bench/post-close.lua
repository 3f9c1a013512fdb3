-- wrk: as post.lua (the form body from WRK_BODY), each request on a
-- connection of its own: "Connection: close" has the host close the
-- connection after its answer, and wrk opens a new one for the next request.
wrk.method = "POST"
wrk.body = os.getenv("WRK_BODY") or ""
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.headers["Connection"] = "close"
