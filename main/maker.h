// Where the maker of the program can be reached.
#pragma once

// The maker's real host and address are not known; both stand under the
// reserved .example domain until they are.
inline constexpr char16_t makerWebsiteHost[] = u"www.dedovi.example";
inline constexpr char16_t makerEmailAddress[] = u"vovavod@dedovi.example";

// The maker's software page, opened by the about panel's links.
inline constexpr char16_t softwarePagePath[] = u"/doruzerovo/soft.htm";
