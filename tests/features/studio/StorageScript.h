#pragma once

#include "tests/support/TestService.h"

#include "foundation/coding/Uuid.h"

#include <optional>
#include <string>
#include <vector>

// Scripts `count` upload slots on the test service: slot k (from `from` on) grants PUT "/storage/<k>" and
// publishes the file as "https://cdn.test/<k>"; the slot request numbered `refused` (from 1) gets 500.
inline void scriptStorage(TestService &service, int count, int from = 1, std::optional<int> refused = std::nullopt)
{
    std::vector<TestService::Reply> slots;
    for (int k = from; k < from + count; ++k) {
        if (refused && k - from + 1 == *refused) {
            slots.push_back(TestService::Reply::json("{}", 500));
            continue;
        }
        const std::string path = "/storage/" + std::to_string(k);
        slots.push_back(TestService::Reply::json(R"({"putUploadRequestURL":")" + service.baseURL().toStdString() + path
                                                 + R"(?X-Amz-Signature=S","global":{"id":")" + Uuid::random().string()
                                                 + R"(","filename":"f","mediaURL":"https://cdn.test/)"
                                                 + std::to_string(k) + R"(","mediaType":"render"}})"));
        service.on("PUT", path, TestService::Reply::json(""));
    }
    service.onSequence("POST", "/media", std::move(slots));
}
