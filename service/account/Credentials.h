#pragma once

#include <string>

// The user name and password typed on the sign-in screen. Deliberately not codable: nothing writes
// a password anywhere.
struct Credentials {
    std::string username{};
    std::string password{};
};
