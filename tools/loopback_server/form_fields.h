// The fields of an application/x-www-form-urlencoded text (a POST body or
// a query), decoded.
//
// Any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace TL50 {

using TFormFields = std::vector<std::pair<std::string, std::string>>;

// Fields in order; "%XX" decoded and "+" read as a space, in names and
// values alike.
TFormFields ParseFormFields(const std::string& text);

// The first field of that name; empty when none.
std::string FormField(const TFormFields& fields, const std::string& name);
bool HasFormField(const TFormFields& fields, const std::string& name);

std::string PercentDecode(const std::string& text);

}  // namespace TL50
