// Receives the host bridge's common callbacks that no more specific listener of `Game` took.
#pragma once

#include <string>

// Installed with Game::setCommonListener (not owned).
class CommonListener {
public:
    virtual ~CommonListener() = default;
    virtual void onCommonCallback(const std::string& key, const std::string& value) = 0;
};
