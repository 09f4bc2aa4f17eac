// Reads the running camdrop's controls from the accessibility tree (AT-SPI), as a screen
// reader does, and checks that each has its name and description: an option's description
// is its tooltip's text. Each CARD_FILE must show as a cell of the file list.
// Usage: accessibility_tree_check [CARD_FILE...]   (on the session bus of the program)
#include <atspi/atspi.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/options.h"

namespace {

struct Node {
  std::string role, name, description;
  std::string keyBinding;  // of the first action; empty: none
  bool checkable = false, checked = false, enabled = false;
};

std::string Taken(gchar* text) {
  std::string value = text != nullptr ? text : "";
  g_free(text);
  return value;
}

void Collect(AtspiAccessible* accessible, std::vector<Node>& nodes, int depth) {
  Node node;
  node.role = Taken(atspi_accessible_get_role_name(accessible, nullptr));
  node.name = Taken(atspi_accessible_get_name(accessible, nullptr));
  node.description = Taken(atspi_accessible_get_description(accessible, nullptr));
  if (AtspiAction* action = atspi_accessible_get_action_iface(accessible)) {
    if (atspi_action_get_n_actions(action, nullptr) > 0) {
      node.keyBinding = Taken(atspi_action_get_key_binding(action, 0, nullptr));
    }
    g_object_unref(action);
  }
  if (AtspiStateSet* states = atspi_accessible_get_state_set(accessible)) {
    node.checkable = atspi_state_set_contains(states, ATSPI_STATE_CHECKABLE);
    node.checked = atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
    node.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED);
    g_object_unref(states);
  }
  nodes.push_back(node);
  if (depth > 8) return;
  const int children = atspi_accessible_get_child_count(accessible, nullptr);
  for (int i = 0; i < children; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, i, nullptr);
    if (child == nullptr) continue;
    Collect(child, nodes, depth + 1);
    g_object_unref(child);
  }
}

// The accessibles of the application named camdrop whose window is open; empty when none.
std::vector<Node> CamdropTree() {
  std::vector<Node> nodes;
  AtspiAccessible* desktop = atspi_get_desktop(0);
  const int apps = atspi_accessible_get_child_count(desktop, nullptr);
  for (int i = 0; i < apps && nodes.empty(); ++i) {
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (app == nullptr) continue;
    if (Taken(atspi_accessible_get_name(app, nullptr)) == "camdrop") Collect(app, nodes, 0);
    g_object_unref(app);
  }
  g_object_unref(desktop);
  return nodes;
}

const Node* Find(const std::vector<Node>& nodes, const std::string& role, const std::string& name) {
  for (const Node& node : nodes) {
    if (node.role == role && node.name == name) return &node;
  }
  return nullptr;
}

std::string TooltipOf(int controlId) {
  for (const camdrop::OptionEntry* row = camdrop::OptionTable; row->key != nullptr; ++row) {
    if (row->controlId != controlId || row->tooltip == nullptr) continue;
    std::string text = row->tooltip;
    // The window shows CR LF as one line break.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (atspi_init() < 0) {
    std::fprintf(stderr, "accessibility_tree_check: no accessibility bus\n");
    return 1;
  }
  // The program registers once its window has opened, after the scan.
  std::vector<Node> nodes;
  for (int tries = 0; tries < 300; ++tries) {
    nodes = CamdropTree();
    if (Find(nodes, "dialog", "Camdrop 1.5") != nullptr &&
        Find(nodes, "push button", "Rescan") != nullptr) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  struct Expected {
    const char* role;
    const char* name;
    int optionControl;  // its description is that option's tooltip; 0: any description
  };
  const Expected expected[] = {
      {"text", "Destination Folder", 0},
      {"push button", "Browse", 0},
      {"tree", "Camcorder Files", 0},
      {"progress bar", "Copy Progress", 0},
      {"push button", "Copy", 0},
      {"push button", "Cancel", 0},
      {"push button", "About", 0},
      {"push button", "Rescan", 0},
      {"check box", "Change File Extension to MPG", IDC_CHANGE_EXTENSION},
      {"check box", "Demultiplex to Elementary Streams", IDC_DEMUX},
      {"check box", "Copy Original Video File", IDC_KEEP_ORIGINAL},
      {"check box", "Preserve File Creation Time", IDC_PRESERVE_TIME},
      {"check box", "Subfolder per Day", IDC_SUBFOLDER_PER_DAY},
      {"check box", "Video: Rename Using File Creation Time", IDC_RENAME_VIDEO},
      {"check box", "Image: Rename Using File Creation Time", IDC_RENAME_IMAGE},
  };
  int failures = 0;
  auto fail = [&](const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
  };
  if (nodes.empty()) fail("no application named camdrop in the accessibility tree");
  for (const Expected& e : expected) {
    const Node* node = Find(nodes, e.role, e.name);
    if (node == nullptr) {
      fail(std::string("no ") + e.role + " named \"" + e.name + "\"");
    } else if (e.optionControl != 0 && node->description != TooltipOf(e.optionControl)) {
      fail(std::string(e.name) + ": description \"" + node->description + "\" is not the tooltip");
    } else if (node->description.empty()) {
      fail(std::string(e.name) + ": no description");
    }
  }
  // Every control that takes input or shows progress, also one added later.
  for (const Node& node : nodes) {
    for (const char* role : {"push button", "check box", "text", "tree", "progress bar"}) {
      if (node.role != role) continue;
      if (node.name.empty() || node.description.empty()) {
        fail(node.role + " \"" + node.name + "\" lacks a name or a description");
      }
    }
  }
  // Every button and option is reached by a key of its own (its mnemonic): "&About" is
  // told as Alt+A, "<Alt>a" or the like.
  std::vector<std::string> keys;
  for (const Node& node : nodes) {
    // A disabled control offers no action, so no key either (1015 while Demux is off).
    if ((node.role != "push button" && node.role != "check box") || !node.enabled) continue;
    std::string key = node.keyBinding;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key.find("alt") == std::string::npos) {
      fail(node.role + " \"" + node.name + "\" has no mnemonic (key binding \"" + node.keyBinding +
           "\")");
      continue;
    }
    for (const std::string& other : keys) {
      if (other == key) fail(node.role + " \"" + node.name + "\" shares its key " + key);
    }
    keys.push_back(key);
  }
  // The rows are check boxes as well: their state is told (checked, as a card's files
  // start). Qt 6.4's bridge passes the checked state of a cell but not its checkable one.
  for (int i = 1; i < argc; ++i) {
    const Node* cell = Find(nodes, "table cell", argv[i]);
    if (cell == nullptr) {
      fail(std::string("the file list does not show ") + argv[i]);
    } else if (!cell->checked) {
      fail(std::string("the row of ") + argv[i] + " is not told as checked");
    }
  }
  if (failures == 0) std::printf("accessibility tree: %zu accessibles, all named\n", nodes.size());
  return failures == 0 ? 0 : 1;
}
