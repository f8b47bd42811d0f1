// The locale's date pictures ("dddd, MMMM d, yyyy"), read and reshaped for
// the date strings and for reading dates back. Text between single quotes
// is literal and never taken for a field.
#pragma once
#include <string>

namespace quil {

// A locale setting of the user default locale as text ("" when unavailable).
std::wstring userLocaleText(unsigned long type);

// The picture with day and month names shortened: outside quoted literals
// every "dddd" becomes "ddd" and every "MMMM" becomes "MMM", repeated until
// nothing changes.
std::wstring abbreviatedPicture(std::wstring picture);

// The order of month, day and year in a short-date picture as three of the
// letters 'M', 'd', 'y': the order of their first unquoted appearance, the
// missing ones following in the order month, day, year.
std::wstring dateFieldOrder(const std::wstring& shortDatePicture);

}  // namespace quil
