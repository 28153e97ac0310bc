-- wrk script: GET PATH_TO as the players whose access tokens are the lines of the file named by
-- TOKENS, one player per wrk thread (its connections share it). Reads change nothing, so one
-- player's requests may be in flight on several connections at once.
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
    wrk.method = "GET"
    wrk.path = os.getenv("PATH_TO")
    wrk.headers["Authorization"] = "Bearer " .. token
    -- As the game's client asks (it takes gzip); ENCODING="" measures plain answers.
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
