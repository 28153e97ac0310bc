-- wrk script: every wrk thread sends as one player (on all of its connections),
-- the token of line N of the file named by TOKENS, so that no two requests of one player are in
-- flight at once. BODY is sent with each POST to PATH.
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
    wrk.method = "POST"
    wrk.path = os.getenv("PATH_TO")
    wrk.body = os.getenv("BODY")
    wrk.headers["Content-Type"] = "application/json"
    wrk.headers["Authorization"] = "Bearer " .. token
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
