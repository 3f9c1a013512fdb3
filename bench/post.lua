-- wrk: POST every request with a url-encoded form body taken from the
-- environment variable WRK_BODY (e.g. "datosh=123456789012345%7CEMPRESA").
wrk.method = "POST"
wrk.body = os.getenv("WRK_BODY") or ""
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
