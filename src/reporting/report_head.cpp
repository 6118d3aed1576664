// The report's fixed layout, in one place.
#include "report.h"

namespace reporting {

namespace {

// The charset declared here is Windows-1250; the title in the browser tab is fixed, and the
// caller's title appears only in the H1.
constexpr const char* kHeadLine =
    "<HTML><HEAD><meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1250\">"
    "<TITLE>KDX Backup log</TITLE></HEAD>";

// Defines the body font and the h1, updated, green, blue and normaltext classes for report lines.
constexpr const char* kFirstStyle =
    "<style> body{ font-family: Tahoma;background-color: #ffffff;font-size: 75%;color: #000000;}"
    "h1{font-family: Tahoma;font-size: 150%;color: #0000cc;font-weight: bold;background-color: "
    "#f0f0f0;}.updated{font-family: Tahoma;color: #cc0000;font-size: 110%;}.green{font-family: "
    "Tahoma;color: #00cc00;font-size: 110%;}.blue{font-family: Tahoma;color: #0000cc;font-size: "
    "110%;}.normaltext{font-family: Tahoma;font-size: 100%;color: #000000;font-weight: "
    "normal;text-transform: none;text-decoration: none;}</style>";

// Hides every div inside a .root block and indents it by 3em, so tree items start collapsed until
// toggleNode shows them.
constexpr const char* kSecondStyle[] = {
    "    <style type=\"text/css\">",
    "body {",
    "font-size: 12px;",
    "font-family: tahoma;",
    "        background-color: white;",
    "      }",
    "      .root {",
    "      padding: 0px 0px 2px 0px",
    "      }",
    "      .root div {",
    "      padding: 0px 0px 0px 0px;",
    "      display: none;",
    "      margin-left: 3em;",
    "      }",
    "    </style>",
};

// Items start hidden; a caption's link toggles the direct div children of its block.
constexpr const char* kScript[] = {
    "    <script type=\"text/javascript\" language=\"JavaScript\">\t",
    "      function toggleNode(node) {",
    "        for (var i = 0; i < node.childNodes.length; i++) {",
    "          var child = node.childNodes[i];",
    "          if (child.tagName && child.tagName.toLowerCase() == \"div\") {",
    "            child.style.display = (child.style.display == \"block\") ? \"none\" : \"block\";",
    "          }",
    "        }",
    "      }",
    "      function openNode(node) {",
    "        for (var i = 0; i < node.childNodes.length; i++) {",
    "          var child = node.childNodes[i];",
    "          if (child.tagName && child.tagName.toLowerCase() == \"div\") {",
    "            child.style.display = \"block\";",
    "          }",
    "        }",
    "      }",
    "      function closeNode(node) {",
    "        for (var i = 0; i < node.childNodes.length; i++) {",
    "          var child = node.childNodes[i];",
    "          if (child.tagName && child.tagName.toLowerCase() == \"div\") {",
    "            child.style.display = \"none\";",
    "          }",
    "        }",
    "      }",
    "      function showNode(node) {",
    "        if (!node || !node.parentNode) return;",
    "        node = node.parentNode;",
    "        while (node && node.tagName && node.tagName.toLowerCase() == \"div\") {",
    "          openNode(node);",
    "          node = node.parentNode;",
    "        }",
    "      }",
    "    </script>",
};

}  // namespace

// Only this head and the array lines end in CR LF; the head line and first style run together
// before BODY. The second style and the script therefore sit inside the body, after the H1. The
// title is inserted as given.
std::string ReportHead(const std::string& title) {
  std::string head = std::string(kHeadLine) + kFirstStyle + "<BODY>\r\n";
  head += "<H1 Align=Center>" + title + "</H1><BR>\r\n";
  for (const char* line : kSecondStyle) head += std::string(line) + "\r\n";
  for (const char* line : kScript) head += std::string(line) + "\r\n";
  return head;
}

}  // namespace reporting
