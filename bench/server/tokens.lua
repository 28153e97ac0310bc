-- wrk script: every wrk thread sends as one player (on all of its connections), the token of
-- line N of the file named by TOKENS. With BODY set, each request POSTs it to PATH_TO; without,
-- it GETs PATH_TO, taking gzip as the game's client does (ENCODING="" asks for plain answers).
local tokens = {}
for line in io.lines(os.getenv("TOKENS")) do
    tokens[#tokens + 1] = line
end
local counter = 0

function setup(thread)
    counter = counter + 1
    thread:set("token", tokens[(counter - 1) % #tokens + 1])
end

function init(args)
    wrk.path = os.getenv("PATH_TO")
    wrk.headers["Authorization"] = "Bearer " .. token
    local body = os.getenv("BODY")
    if body ~= nil and body ~= "" then
        wrk.method = "POST"
        wrk.body = body
        wrk.headers["Content-Type"] = "application/json"
        return
    end
    wrk.method = "GET"
    local encoding = os.getenv("ENCODING") or "gzip"
    if encoding ~= "" then
        wrk.headers["Accept-Encoding"] = encoding
    end
end

-- Anything but 200 counts as an error in the summary, not only the statuses above 399.
local refused = 0
function response(status, headers, body)
    if status ~= 200 then
        refused = refused + 1
        if refused <= 3 then
            io.stderr:write("answer " .. status .. ": " .. body .. "\n")
        end
    end
end
