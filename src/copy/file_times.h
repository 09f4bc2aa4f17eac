#pragma once

#include <string>

namespace camdrop {

bool CopyFileTimes(const std::string& source, const std::string& destination);

}  // namespace camdrop
