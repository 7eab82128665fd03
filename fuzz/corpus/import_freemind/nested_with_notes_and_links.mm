<map version="1.0.1">
<!-- To view this file, download free mind mapping software from http://freemind.sourceforge.net -->
<node CREATED="1770022800000" ID="ID_1" MODIFIED="1770022800000" TEXT="Trip &amp; plans">
<richcontent TYPE="NOTE"><html><head></head><body><p>The main note, with <b>bold</b> words.</p></body></html></richcontent>
<node CREATED="1770022800000" ID="ID_2" MODIFIED="1770022800000" POSITION="left" TEXT="Before" COLOR="#338800" FOLDED="true">
<edge COLOR="#338800" STYLE="bezier" WIDTH="thin"/>
<font BOLD="true" NAME="SansSerif" SIZE="12"/>
<icon BUILTIN="flag"/>
<node ID="ID_3" TEXT="Tickets" LINK="https://example.org/tickets?a=1&amp;b=2">
<arrowlink DESTINATION="ID_5" ENDARROW="Default" STARTARROW="None"/>
</node>
<node ID="ID_4" TEXT="Packing list">
<attribute NAME="priority" VALUE="high"/>
<node ID="ID_5" TEXT="Warm jacket"/>
<node ID="ID_6" TEXT="Charger &lt;USB-C&gt;"/>
</node>
</node>
<node ID="ID_7" POSITION="right" TEXT="Caf&#xe9; &#9786; &quot;quoted&quot;">
<cloud COLOR="#f0f0f0"/>
<hook NAME="accessories/plugins/NodeNote.properties"><text>An old-style note</text></hook>
</node>
<node ID="ID_8" POSITION="right">
<richcontent TYPE="NODE"><html>
  <head><style>p { margin: 0 }</style></head>
  <body>
    <p>A rich node text</p>
    <p>on two <i>lines</i></p>
    <script>not text</script>
  </body>
</html></richcontent>
</node>
<node ID="ID_9" POSITION="left" LOCALIZED_TEXT="new_mindmap"/>
</node>
</map>
