-- wrk script: logins. With NEW_PLAYERS=1 every login is a new games identity (a registration);
-- otherwise each connection logs the same returning player in again and again, which is what a
-- start of the game does.
local counter = 0

function setup(thread)
    counter = counter + 1
    thread:set("id", counter)
end

function init(args)
    wrk.method = "POST"
    wrk.path = "/api/v1/auth/login"
    wrk.headers["Content-Type"] = "application/json"
    sent = 0
    fresh = os.getenv("NEW_PLAYERS") == "1"
end

function request()
    sent = sent + 1
    local provider = fresh and ("bench-new-" .. id .. "-" .. sent) or ("bench-returning-" .. id)
    local body = '{"providerId":"' .. provider .. '","email":"","providerType":"GOOGLE","fcm_token":""}'
    return wrk.format(nil, nil, nil, body)
end

local refused = 0
function response(status, headers, body)
    if status ~= 200 then
        refused = refused + 1
        if refused <= 3 then
            io.stderr:write("answer " .. status .. ": " .. body .. "\n")
        end
    end
end
