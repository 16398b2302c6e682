// The answer to one HttpRequest, handed to its callback on the main thread.
#pragma once

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

#include <string>
#include <vector>

namespace kyr {

// Succeeded means the exchange completed with a status of 200 to 299. A status outside that range
// still carries its code and body; a transport failure (refused, time-out, body over the size limit)
// has code 0 or the code received, an empty body and a text in the error buffer.
class HttpResponse final : public Ref {
public:
    static HttpResponse* create(HttpRequest* request);

    [[nodiscard]] HttpRequest* getHttpRequest() const { return request.get(); }
    [[nodiscard]] bool isSucceed() const { return succeed; }
    [[nodiscard]] long getResponseCode() const { return responseCode; }
    [[nodiscard]] const std::string& getResponseData() const { return body; }
    [[nodiscard]] const std::vector<std::string>& getResponseHeaders() const { return headers; }
    [[nodiscard]] const std::string& getErrorBuffer() const { return error; }

    void setSucceed(bool value) { succeed = value; }
    void setResponseCode(long value) { responseCode = value; }
    void setResponseData(std::string value) { body = std::move(value); }
    void setResponseHeaders(std::vector<std::string> value) { headers = std::move(value); }
    void setErrorBuffer(std::string value) { error = std::move(value); }

private:
    explicit HttpResponse(HttpRequest* request) : request(request) {}

    RefPtr<HttpRequest> request;
    bool succeed = false;
    long responseCode = 0;
    std::string body;
    std::vector<std::string> headers;
    std::string error;
};

} // namespace kyr
