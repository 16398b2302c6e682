// One HTTP request for the engine's asynchronous client: method, address, headers, body, tag and the
// callback that receives the answer on the main thread.
#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace kyr {

class HttpClient;
class HttpResponse;

// Reference counted; HttpClient::send retains the request until its callback has run. Made and used on the
// main thread only.
class HttpRequest final : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE };
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    static HttpRequest* create();

    void setRequestType(Type value) { type = value; }
    [[nodiscard]] Type getRequestType() const { return type; }
    void setUrl(const std::string& value) { url = value; }
    [[nodiscard]] const std::string& getUrl() const { return url; }
    // Header lines in the form "Name: value".
    void setHeaders(const std::vector<std::string>& value) { headers = value; }
    [[nodiscard]] const std::vector<std::string>& getHeaders() const { return headers; }
    void setRequestData(const std::string& value) { body = value; }
    void setRequestData(const char* data, size_t length) { body.assign(data, length); }
    [[nodiscard]] const std::string& getRequestData() const { return body; }
    void setTag(const std::string& value) { tag = value; }
    [[nodiscard]] const std::string& getTag() const { return tag; }
    void setResponseCallback(Callback value) { callback = std::move(value); }
    [[nodiscard]] const Callback& getResponseCallback() const { return callback; }
    // Time-outs in seconds for this request; 0 keeps the client's.
    void setTimeouts(int connectSeconds, int totalSeconds) {
        connectTimeout = connectSeconds;
        totalTimeout = totalSeconds;
    }
    [[nodiscard]] int getConnectTimeout() const { return connectTimeout; }
    [[nodiscard]] int getTotalTimeout() const { return totalTimeout; }

private:
    HttpRequest() = default;

    Type type = Type::GET;
    std::string url;
    std::vector<std::string> headers;
    std::string body;
    std::string tag;
    Callback callback;
    int connectTimeout = 0;
    int totalTimeout = 0;
};

} // namespace kyr
