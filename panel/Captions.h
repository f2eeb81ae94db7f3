#pragma once

// What the windows say about the program and its makers.
inline constexpr const char* kProgramName = "Lampbench";
inline constexpr const char* kFooter = "Lampbench 开源项目   网址：www.example.org";
inline constexpr const char* kAboutCaption = "关于";
inline constexpr const char* kAboutTitle = "FX 系列 PLC 编程口通信 —— 字节读写";
inline constexpr const char* kVersionLabel = "版本：";
// One item a line. The third is the web address, which the link label stands beside.
inline constexpr const char* kAboutDescription[] = {"Lampbench 开源项目", "作者：Lampbench 开发组",
                                                    "www.example.org", "邮箱：info@example.org"};
inline constexpr const char* kLinkCaption = "链接";
inline constexpr const char* kWebAddress = "https://www.example.org/";
inline constexpr const char* kDisclaimer =
    "因使用本程序造成的设备损坏或人身伤害，作者不承担任何法律责任。";
inline constexpr const char* kOkCaption = "确    定";
