#pragma once

// What the map canvas makes of pointer input, for the map editor to apply:
// selection, renames, dropped nodes, new nodes and connections, the camera.
// Points are in map coordinates unless a kind says otherwise.

#include "mindmap/mindmap.hpp"

#include <variant>
#include <vector>

namespace mindmap::editor {

struct MapPoint {
    float x { 0 };
    float y { 0 };
};

struct MapCanvasEvent {
    struct Select {
        std::optional<NodeId> node; // none: a click on empty canvas
    };
    struct Toggle {
        NodeId node;
    };
    struct SelectNodes {
        std::vector<NodeId> nodes;
        bool additive { false };
    };
    struct Rename {
        NodeId node;
    };
    struct OpenNote {
        NodeId node;
        bool in_split { false };
    };
    struct NotePreview {
        std::optional<NodeId> node;
    };
    struct AddTopic {
        MapPoint point;
    };
    struct Drop {
        Placement placement;
        MapPoint point;
        NodeId node; // the node that was dragged
        bool move_selection { false };
    };
    struct AddChild {
        NodeId parent;
        Side side { Side::Right };
    };
    struct SelectConnection {
        NodeId from;
        NodeId to;
    };
    struct Connect {
        NodeId from;
        NodeId to;
    };
    struct AddConnectedTopic {
        MapPoint point;
        NodeId from;
    };
    struct NodeMenu {
        std::optional<NodeId> node;
        MapPoint point;
    };
    struct ConnectionMenu {
        NodeId from;
        NodeId to;
    };
    struct Pan {
        float dx { 0 }; // screen pixels
        float dy { 0 };
    };
    struct ZoomAt {
        float x { 0 }; // screen pixels from the viewport's centre
        float y { 0 };
        float factor { 1 };
    };
    struct Resized {
        float width { 0 }; // screen pixels
        float height { 0 };
    };

    std::variant<Select, Toggle, SelectNodes, Rename, OpenNote, NotePreview, AddTopic, Drop, AddChild, SelectConnection,
        Connect, AddConnectedTopic, NodeMenu, ConnectionMenu, Pan, ZoomAt, Resized>
        value;
};

}
