/*
 * Holds the built-in English and Chinese text tables and picks one by language index. Item
 * captions come from the table's items array, except the alert item, which is read from the
 * language table.
 */
#include "print/PrintTexts.h"

#include "core/files/Workspace.h"
#include "print/PrintItems.h"
#include "ui/common/UiText.h"

namespace kvx {

namespace {

// "Channel Infomation" is the caption as the program has always printed it.
constexpr PrintTexts kEnglish = {
    "KV_X50_WQN7 Radio Programming Information",
    "Model Type",
    "Frequency",
    "File Name",
    "Select &All",
    "C&lear All",
    "&Set",
    "&OK",
    "&Cancel",
    "Please select printing items.",
    "OFF",
    "ON",
    "Pre&view",
    {"Channel Infomation", "", "", "Option", "DTMF", "2Tone", "5Tone", "Communication Book",
     "Embedded Message"},
};

// Positional initialisation, so the texts must keep the field order of PrintTexts; items 1 and 2
// stay empty as in the English table.
constexpr PrintTexts kChinese = {
    "KV_X50_WQN7 对讲机编程信息",
    "机型类型",
    "频率",
    "文件名",
    "选择所有(&A)",
    "清除所有(&L)",
    "设置(&S)",
    "确定(&O)",
    "取消(&C)",
    "请选择打印项目。",
    "关",
    "开",
    "打印预览(&V)",
    {"信道信息", "", "", "功能设定", "DTMF", "2Tone", "5Tone", "通信簿", "嵌入信息"},
};

}  // namespace

const PrintTexts& PrintTextsFor(int languageIndex) {
  // Any index other than Chinese gets the English texts.
  return languageIndex == kLanguageChinese ? kChinese : kEnglish;
}

QString PrintItemCaption(const Workspace& ws, int item) {
  // The alert item is checked before IsPrintItem, and item numbers that IsPrintItem rejects get an
  // empty caption.
  if (item == kPrintAlert) return Q(ws.lang.GetLangText(2600));
  if (!IsPrintItem(item)) return {};
  return QString::fromUtf8(PrintTextsFor(ws.lang.LanguageIndex()).items[static_cast<size_t>(item)]);
}

}  // namespace kvx
